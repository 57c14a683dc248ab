#include "SearchRecords.h"

#include "Money.h"
#include "http/ListQuery.h"
#include "storage/Database.h"

#include <QJsonObject>

namespace search_records {
namespace {

// How many of the newest records of a kind a text of one or two letters is looked for among.
constexpr int kShortTextRows = 2000;

struct Condition {
    QString sql;
    QVariantList binds;
};

// The newest `limit` of the portfolio's rows of `table` whose words hold the text, as a condition on
// `key`: for three characters or more, walked newest first through the trigram index `index`
// (which holds every portfolio's rows, so the walk stops at the portfolio's first matches);
// a shorter text is matched against `columns` among the newest rows only, as it is typed.
Condition newest(const QString& key, const QString& table, const QString& index, const QStringList& columns,
                 const QString& text, qint64 pid, int limit) {
    if (text.size() >= 3) {
        const bool pg = database::isPostgres();
        const QString rowid = pg ? "s.id" : "s.rowid";
        return {
            key + " IN (SELECT " + rowid + " FROM " + index + " s JOIN " + table + " x ON x.id = " + rowid +
                " WHERE s.words " + (pg ? "LIKE ? ESCAPE '\\'" : "MATCH ?") +
                " AND x.portfolio_id = ? ORDER BY " + rowid + " DESC LIMIT ?)",
            {pg ? ListQuery::likePattern(text) : '"' + QString(text).replace('"', "\"\"") + '"', pid, limit}};
    }
    QStringList any;
    QVariantList binds{pid, kShortTextRows};
    for (const QString& c : columns) {
        any << "LOWER(" + c + ") LIKE ? ESCAPE '\\'";
        binds << ListQuery::likePattern(text);
    }
    return {key + " IN (SELECT id FROM (SELECT * FROM " + table +
                " WHERE portfolio_id = ? ORDER BY id DESC LIMIT ?) recent WHERE " + any.join(" OR ") + ")",
            binds};
}

// Documents whose client's words hold the text (any number of them), as a condition on `key`.
Condition ofClients(const QString& key, const QString& text) {
    if (text.size() < 3) return {"0 = 1", {}}; // a short text looks at the documents' own words only
    if (database::isPostgres())
        return {key + " IN (SELECT id FROM clients_search WHERE words LIKE ? ESCAPE '\\')",
                {ListQuery::likePattern(text)}};
    return {key + " IN (SELECT rowid FROM clients_search WHERE words MATCH ?)",
            {'"' + QString(text).replace('"', "\"\"") + '"'}};
}

Condition either(const Condition& a, const Condition& b) {
    return {"(" + a.sql + " OR " + b.sql + ")", a.binds + b.binds};
}

const QStringList kClientColumns{"first_name", "last_name", "email", "company", "phone"};
const QString kClientName = "CASE WHEN c.company <> '' THEN c.company ELSE TRIM(c.first_name || ' ' || "
                            "c.last_name) END";

QJsonArray rows(const QString& select, const Condition& where, qint64 pid, const QString& key, int limit) {
    QVariantList binds{pid};
    binds += where.binds;
    binds << limit;
    return sql::all(select + " AND " + where.sql + " ORDER BY " + key + " DESC LIMIT ?", binds);
}

// A document (invoice, quote) by its number or status, or by its client's words.
QJsonArray documents(qint64 pid, const QString& text, int limit, const QString& table,
                     const QString& number) {
    const Condition own = newest("d.id", table, table + "_search", {number, "status"}, text, pid, limit);
    const Condition client = ofClients("d.client_id", text);
    QJsonArray out;
    for (const QJsonValue& v : rows("SELECT d.id, d." + number + ", d.status, d.total_cents, " + kClientName +
                                        " AS client_name FROM " + table +
                                        " d JOIN clients c ON c.id = d.client_id WHERE d.portfolio_id = ?",
                                    either(own, client), pid, "d.id", limit)) {
        QJsonObject r = v.toObject();
        r.insert("total_amount", Money::fromCents(r.take("total_cents").toInteger()).plain());
        out.append(r);
    }
    return out;
}
} // namespace

QJsonArray invoices(qint64 pid, const QString& text, int limit) {
    return documents(pid, text, limit, "invoices", "invoice_number");
}

QJsonArray quotes(qint64 pid, const QString& text, int limit) {
    return documents(pid, text, limit, "quotes", "quote_number");
}

QJsonArray clients(qint64 pid, const QString& text, int limit) {
    return rows(
        "SELECT c.id, c.company, c.first_name, c.last_name, c.email FROM clients c WHERE c.portfolio_id = ?",
        newest("c.id", "clients", "clients_search", kClientColumns, text, pid, limit), pid, "c.id", limit);
}

QJsonArray projects(qint64 pid, const QString& text, int limit) {
    return rows(
        "SELECT p.id, p.name, p.status, p.progress_percentage FROM projects p WHERE p.portfolio_id = ?",
        newest("p.id", "projects", "projects_search", {"name", "description", "status"}, text, pid, limit),
        pid, "p.id", limit);
}

QJsonArray tasks(qint64 pid, const QString& text, int limit) {
    return rows("SELECT t.id, t.title, t.status, t.project_id, p.name AS project_name FROM tasks t LEFT JOIN "
                "projects p ON p.id = t.project_id WHERE t.portfolio_id = ?",
                newest("t.id", "tasks", "tasks_search", {"title", "description", "status"}, text, pid, limit),
                pid, "t.id", limit);
}

} // namespace search_records
