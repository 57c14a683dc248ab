#include "SearchRecords.h"

#include "Money.h"
#include "http/ListQuery.h"
#include "storage/Database.h"

#include <QJsonObject>

namespace search_records {
namespace {

struct Condition {
    QString sql;
    QVariantList binds;
};

// Rows of `key` whose words hold the text: the index for three characters or more, else the columns.
Condition matching(const QString& key, const QString& index, const QStringList& columns, const QString& text) {
    if (text.size() >= 3) {
        if (database::isPostgres())
            return {key + " IN (SELECT id FROM " + index + " WHERE words LIKE ? ESCAPE '\\')",
                    {ListQuery::likePattern(text)}};
        return {key + " IN (SELECT rowid FROM " + index + " WHERE words MATCH ?)",
                {'"' + QString(text).replace('"', "\"\"") + '"'}};
    }
    QStringList any;
    QVariantList binds;
    for (const QString& c : columns) {
        any << "LOWER(" + c + ") LIKE ? ESCAPE '\\'";
        binds << ListQuery::likePattern(text);
    }
    return {"(" + any.join(" OR ") + ")", binds};
}

Condition either(const Condition& a, const Condition& b) {
    return {"(" + a.sql + " OR " + b.sql + ")", a.binds + b.binds};
}

const QStringList kClientColumns{"c.first_name", "c.last_name", "c.email", "c.company", "c.phone"};
const QString kClientName = "CASE WHEN c.company <> '' THEN c.company ELSE TRIM(c.first_name || ' ' || "
                            "c.last_name) END";

QJsonArray rows(const QString& select, const Condition& where, qint64 pid, const QString& key, int limit) {
    QVariantList binds{pid};
    binds += where.binds;
    binds << limit;
    return sql::all(select + " AND " + where.sql + " ORDER BY " + key + " DESC LIMIT ?", binds);
}

// A document (invoice, quote) by its number or status, or by its client's words.
QJsonArray documents(qint64 pid, const QString& text, int limit, const QString& table, const QString& number) {
    const Condition own = matching("d.id", table + "_search", {"d." + number, "d.status"}, text);
    const Condition client = matching("d.client_id", "clients_search", kClientColumns, text);
    QJsonArray out;
    for (const QJsonValue& v :
         rows("SELECT d.id, d." + number + ", d.status, d.total_cents, " + kClientName + " AS client_name FROM " +
                  table + " d JOIN clients c ON c.id = d.client_id WHERE d.portfolio_id = ?",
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
    return rows("SELECT c.id, c.company, c.first_name, c.last_name, c.email FROM clients c WHERE c.portfolio_id = ?",
                matching("c.id", "clients_search", kClientColumns, text), pid, "c.id", limit);
}

QJsonArray projects(qint64 pid, const QString& text, int limit) {
    return rows("SELECT p.id, p.name, p.status, p.progress_percentage FROM projects p WHERE p.portfolio_id = ?",
                matching("p.id", "projects_search", {"p.name", "p.description", "p.status"}, text), pid, "p.id",
                limit);
}

QJsonArray tasks(qint64 pid, const QString& text, int limit) {
    return rows("SELECT t.id, t.title, t.status, t.project_id, p.name AS project_name FROM tasks t LEFT JOIN "
                "projects p ON p.id = t.project_id WHERE t.portfolio_id = ?",
                matching("t.id", "tasks_search", {"t.title", "t.description", "t.status"}, text), pid, "t.id",
                limit);
}

} // namespace search_records
