#include "JournalRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <Money.h>
#include <QDate>
#include <QJsonDocument>
#include <QStringList>

namespace journal_records {
namespace {

constexpr int kMaxLines = 500;

void reject(QJsonObject& errors, const QString& field, const QString& message) {
    QJsonArray list = errors.value(field).toArray();
    list.append(message);
    errors.insert(field, list);
}

QString text(const QJsonValue& v) {
    return v.isString() ? v.toString().trimmed() : QString();
}

// A side of a line: absent, null or empty text is zero.
std::optional<qint64> side(const QJsonValue& v) {
    if (v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty())) return 0;
    const auto m = Money::fromJson(v);
    if (!m) return std::nullopt;
    return m->cents();
}

QJsonObject lineJson(const QJsonObject& row) {
    return QJsonObject{{"id", row.value("id")},
                       {"account_id", row.value("account_id")},
                       {"account_code", row.value("account_code")},
                       {"account_name", row.value("account_name")},
                       {"account_type", row.value("account_type")},
                       {"description", row.value("description")},
                       {"debit_amount", Money::fromCents(row.value("debit_cents").toInteger()).toJson()},
                       {"credit_amount", Money::fromCents(row.value("credit_cents").toInteger()).toJson()}};
}

QJsonObject headerJson(const QJsonObject& row) {
    const QJsonValue total = Money::fromCents(row.value("total_cents").toInteger()).toJson();
    return QJsonObject{{"id", row.value("id")},
                       {"journal_entry_id", row.value("id")},
                       {"transaction_date", row.value("transaction_date")},
                       {"description", row.value("description")},
                       {"reference_number", row.value("reference_number")},
                       {"status", row.value("status")},
                       {"source_type", row.value("source_type")},
                       {"source_id", row.value("source_id")},
                       {"total_debits", total},
                       {"total_credits", total},
                       {"debit_amount", total},
                       {"credit_amount", total},
                       {"posted_lines", row.value("line_count")},
                       {"is_balanced", true}, // an unbalanced entry is never stored
                       {"created_at", row.value("created_at")},
                       {"updated_at", row.value("updated_at")}};
}

QJsonObject snapshot(qint64 entryId) {
    const auto header = sql::one("SELECT * FROM journal_entries WHERE id = ?", {entryId});
    QJsonObject s = *header;
    s.insert(
        "lines",
        sql::all(
            "SELECT account_id, description, debit_cents, credit_cents FROM journal_lines WHERE entry_id = ? "
            "ORDER BY line_no",
            {entryId}));
    return s;
}

void insertLines(qint64 portfolioId, qint64 entryId, const Entry& e) {
    int n = 0;
    for (const Line& l : e.lines)
        sql::run(
            "INSERT INTO journal_lines (entry_id, portfolio_id, account_id, line_no, transaction_date, "
            "description, "
            "debit_cents, credit_cents) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {entryId, portfolioId, l.accountId, ++n, e.date, l.description, l.debitCents, l.creditCents});
}

} // namespace

qint64 Entry::totalCents() const {
    qint64 sum = 0;
    for (const Line& l : lines)
        sum += l.debitCents;
    return sum;
}

Ledger::Ledger(qint64 portfolioId) : portfolioId_(portfolioId) {
    QSqlQuery q = sql::run("SELECT id, is_active FROM ledger_accounts WHERE portfolio_id = ?", {portfolioId});
    while (q.next())
        active_.insert(q.value(0).toLongLong(), q.value(1).toInt() != 0);
    QSqlQuery p =
        sql::run("SELECT start_date, end_date FROM financial_periods WHERE portfolio_id = ? AND status = ?",
                 {portfolioId, "locked"});
    while (p.next())
        lockedPeriods_.append({p.value(0).toString(), p.value(1).toString()});
}

bool Ledger::locked(const QString& date) const {
    for (const auto& [start, end] : lockedPeriods_)
        if (start <= date && date <= end) return true;
    return false;
}

Entry Ledger::read(const QJsonObject& body, const Entry* base, const QString& prefix,
                   QJsonObject& errors) const {
    Entry e = base ? *base : Entry{};
    const auto has = [&](const char* key) { return !base || body.contains(key); };
    if (has("transaction_date")) {
        const QString raw = text(body.value("transaction_date"));
        const QString date = raw.left(10);
        const QDate d = QDate::fromString(date, "yyyy-MM-dd");
        if (raw.isEmpty())
            reject(errors, prefix + "transaction_date", "Date required");
        else if (!d.isValid() || d.year() < 1900 || (raw.size() > 10 && raw.at(10) != 'T'))
            reject(errors, prefix + "transaction_date", "The date must be written YYYY-MM-DD.");
        e.date = date;
    }
    if (has("description")) {
        e.description = text(body.value("description"));
        if (e.description.isEmpty())
            reject(errors, prefix + "description", "Description required");
        else if (e.description.size() > 500)
            reject(errors, prefix + "description", "The description is too long.");
    }
    if (body.contains("new_reference_number") && !text(body.value("new_reference_number")).isEmpty())
        e.reference = text(body.value("new_reference_number"));
    else if (body.contains("reference_number"))
        e.reference = text(body.value("reference_number"));
    if (e.reference.size() > 100) reject(errors, prefix + "reference_number", "The reference is too long.");
    if (body.contains("status")) {
        e.status = text(body.value("status"));
        if (e.status != "allocated" && e.status != "unallocated")
            reject(errors, prefix + "status", "The status must be allocated or unallocated.");
    }
    for (const char* key : {"source_type", "source_id"})
        if (body.contains(key)) {
            const QString v = text(body.value(key)).left(100);
            (QString(key) == "source_type" ? e.sourceType : e.sourceId) = v;
        }
    if (has("entries")) {
        e.lines.clear();
        const QJsonArray lines = body.value("entries").toArray();
        if (lines.size() < 2)
            reject(errors, prefix + "entries", "At least two lines with amounts are required");
        if (lines.size() > kMaxLines) reject(errors, prefix + "entries", "An entry holds at most 500 lines.");
        qint64 debits = 0, credits = 0;
        bool sidesRead = true;
        for (int i = 0; i < lines.size() && i < kMaxLines; ++i) {
            const QJsonObject l = lines.at(i).toObject();
            const QString at = QStringLiteral("%1entries.%2.").arg(prefix).arg(i);
            Line line;
            line.accountId = l.value("account_id").isString() ? l.value("account_id").toString().toLongLong()
                                                              : l.value("account_id").toInteger();
            line.description = text(l.value("description")).left(500);
            if (!active_.contains(line.accountId))
                reject(errors, at + "account_id", "The account is not an account of this portfolio.");
            else if (!active_.value(line.accountId))
                reject(errors, at + "account_id", "The account is inactive.");
            const auto debit = side(l.value("debit_amount")), credit = side(l.value("credit_amount"));
            if (!debit || !credit || *debit < 0 || *credit < 0) {
                reject(errors, at + (!debit || *debit < 0 ? "debit_amount" : "credit_amount"),
                       "The amount must be zero or more, with at most two decimals.");
                sidesRead = false;
                continue;
            }
            if (*debit > 0 && *credit > 0)
                reject(errors, at + "debit_amount", "A line cannot have both debit and credit");
            else if (*debit == 0 && *credit == 0)
                reject(errors, at + "debit_amount", "The line needs a debit or a credit amount.");
            line.debitCents = *debit;
            line.creditCents = *credit;
            debits += *debit; // each side is below a trillion rand, so 500 of them cannot overflow
            credits += *credit;
            e.lines.append(line);
        }
        if (sidesRead && debits != credits && lines.size() >= 2)
            reject(errors, prefix + "entries", "Debits and credits must balance");
    }
    if (!e.date.isEmpty() && locked(e.date))
        reject(errors, prefix + "transaction_date", "The date falls in a locked financial period.");
    return e;
}

Entry load(qint64 portfolioId, qint64 entryId) {
    const auto row =
        sql::one("SELECT * FROM journal_entries WHERE id = ? AND portfolio_id = ?", {entryId, portfolioId});
    if (!row) throw HttpError{404, "Transaction not found", {}};
    Entry e{row->value("transaction_date").toString(),
            row->value("description").toString(),
            row->value("reference_number").toString(),
            row->value("status").toString(),
            row->value("source_type").toString(),
            row->value("source_id").toString(),
            {}};
    QSqlQuery q = sql::run(
        "SELECT account_id, description, debit_cents, credit_cents FROM journal_lines WHERE entry_id = ? "
        "ORDER BY line_no",
        {entryId});
    while (q.next())
        e.lines.append(Line{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                            q.value(3).toLongLong()});
    return e;
}

qint64 post(qint64 portfolioId, qint64 userId, const Entry& e) {
    const QString now = clock_text::now();
    const qint64 id = sql::insert("INSERT INTO journal_entries (portfolio_id, transaction_date, description, "
                                  "reference_number, status, source_type, "
                                  "source_id, total_cents, line_count, created_by, created_at, updated_at) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                  {portfolioId, e.date, e.description, e.reference, e.status, e.sourceType,
                                   e.sourceId, e.totalCents(), int(e.lines.size()),
                                   userId > 0 ? QVariant(userId) : QVariant(), now, now});
    insertLines(portfolioId, id, e);
    return id;
}

void revise(qint64 portfolioId, qint64 entryId, qint64 userId, const Entry* e) {
    const QString now = clock_text::now();
    sql::run("INSERT INTO journal_entry_revisions (entry_id, portfolio_id, action, before_json, changed_by, "
             "changed_at) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {entryId, portfolioId, e ? "update" : "delete",
              QString::fromUtf8(QJsonDocument(snapshot(entryId)).toJson(QJsonDocument::Compact)), userId,
              now});
    if (!e) {
        sql::run("DELETE FROM journal_entries WHERE id = ? AND portfolio_id = ?", {entryId, portfolioId});
        return;
    }
    sql::run(
        "UPDATE journal_entries SET transaction_date = ?, description = ?, reference_number = ?, status = ?, "
        "source_type = ?, "
        "source_id = ?, total_cents = ?, line_count = ?, updated_at = ? WHERE id = ? AND portfolio_id = ?",
        {e->date, e->description, e->reference, e->status, e->sourceType, e->sourceId, e->totalCents(),
         int(e->lines.size()), now, entryId, portfolioId});
    sql::run("DELETE FROM journal_lines WHERE entry_id = ?", {entryId});
    insertLines(portfolioId, entryId, *e);
}

QJsonArray withLines(const QJsonArray& rows) {
    if (rows.isEmpty()) return {};
    QStringList marks;
    QVariantList ids;
    for (const QJsonValue& r : rows) {
        marks << "?";
        ids << r.toObject().value("id").toInteger();
    }
    QHash<qint64, QJsonArray> lines;
    for (const QJsonValue& v :
         sql::all("SELECT l.id, l.entry_id, l.account_id, l.description, l.debit_cents, l.credit_cents, "
                  "a.account_code, a.account_name, a.account_type FROM journal_lines l "
                  "JOIN ledger_accounts a ON a.id = l.account_id WHERE l.entry_id IN (" +
                      marks.join(", ") + ") ORDER BY l.entry_id, l.line_no",
                  ids)) {
        const QJsonObject l = v.toObject();
        lines[l.value("entry_id").toInteger()].append(lineJson(l));
    }
    QJsonArray out;
    for (const QJsonValue& r : rows) {
        QJsonObject h = headerJson(r.toObject());
        h.insert("lines", lines.value(r.toObject().value("id").toInteger()));
        out.append(h);
    }
    return out;
}

QJsonObject record(qint64 portfolioId, qint64 entryId) {
    const auto row =
        sql::one("SELECT * FROM journal_entries WHERE id = ? AND portfolio_id = ?", {entryId, portfolioId});
    if (!row) throw HttpError{404, "Transaction not found", {}};
    return withLines(QJsonArray{*row}).first().toObject();
}

} // namespace journal_records
