#include "JournalRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <Money.h>
#include <QDate>
#include <QJsonDocument>
#include <QStringList>
#include <limits>

namespace journal_records {
namespace {

constexpr int kMaxLines = 500;

// A side of a line: absent, null or empty text is zero; else an amount of zero or more.
std::optional<qint64> side(Validation& line, const QString& key) {
    if (!line.has(key) || line.text(key).isEmpty()) return 0;
    const auto m = line.money(key);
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
                       {"posting_kind", row.value("posting_kind")},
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

Entry Ledger::read(const QJsonObject& body, const Entry* base, Validation& v) const {
    Entry e = base ? *base : Entry{};
    const auto has = [&](const char* key) { return !base || body.contains(key); };
    if (has("transaction_date")) {
        const std::optional<QDate> date = v.date("transaction_date");
        if (!date && !v.rejected("transaction_date")) v.reject("transaction_date", "Date required");
        e.date = date ? date->toString(Qt::ISODate) : QString();
    }
    if (has("description")) {
        e.description = v.text("description", 500);
        if (e.description.isEmpty() && !v.rejected("description"))
            v.reject("description", "Description required");
    }
    if (const QString renamed = v.text("new_reference_number", 100); !renamed.isEmpty())
        e.reference = renamed;
    else if (body.contains("reference_number"))
        e.reference = v.text("reference_number", 100);
    if (body.contains("status")) {
        const QString status = v.oneOf("status", {"allocated", "unallocated"});
        if (status.isEmpty() && !v.rejected("status"))
            v.reject("status", "The status must be allocated or unallocated.");
        e.status = status;
    }
    for (const char* key : {"source_type", "source_id"})
        if (body.contains(key)) {
            const QString value = v.text(key, Validation::kLongText).left(100);
            (QString(key) == "source_type" ? e.sourceType : e.sourceId) = value;
        }
    if (has("entries")) {
        e.lines.clear();
        const QJsonArray lines = body.value("entries").toArray();
        if (lines.size() < 2) v.reject("entries", "At least two lines with amounts are required");
        if (lines.size() > kMaxLines) v.reject("entries", "An entry holds at most 500 lines.");
        qint64 debits = 0, credits = 0;
        bool sidesRead = true;
        for (int i = 0; i < lines.size() && i < kMaxLines; ++i) {
            const QJsonObject l = lines.at(i).toObject();
            Validation at = v.part(l, QStringLiteral("entries.%1").arg(i));
            Line line;
            line.accountId = at.integer("account_id", 1, std::numeric_limits<qint64>::max()).value_or(0);
            line.description = at.text("description", Validation::kLongText).left(500);
            if (!at.rejected("account_id") && !active_.contains(line.accountId))
                at.reject("account_id", "The account is not an account of this portfolio.");
            else if (!at.rejected("account_id") && !active_.value(line.accountId))
                at.reject("account_id", "The account is inactive.");
            const auto debit = side(at, "debit_amount"), credit = side(at, "credit_amount");
            if (!debit || !credit) {
                sidesRead = false;
                continue;
            }
            if (*debit > 0 && *credit > 0)
                at.reject("debit_amount", "A line cannot have both debit and credit");
            else if (*debit == 0 && *credit == 0)
                at.reject("debit_amount", "The line needs a debit or a credit amount.");
            line.debitCents = *debit;
            line.creditCents = *credit;
            debits += *debit; // each side is below a trillion rand, so 500 of them cannot overflow
            credits += *credit;
            e.lines.append(line);
        }
        if (sidesRead && debits != credits && lines.size() >= 2)
            v.reject("entries", "Debits and credits must balance");
    }
    if (!e.date.isEmpty() && locked(e.date))
        v.reject("transaction_date", "The date falls in a locked financial period.");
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
              QString::fromUtf8(QJsonDocument(snapshot(entryId)).toJson(QJsonDocument::Compact)),
              userId > 0 ? QVariant(userId) : QVariant(), now});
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
