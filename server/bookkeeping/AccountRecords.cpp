#include "AccountRecords.h"

#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <Money.h>
#include <QJsonArray>
#include <QRegularExpression>

namespace account_records {

const QStringList& types() {
    static const QStringList list = {"asset", "liability", "equity", "revenue", "cost_of_sales", "expense"};
    return list;
}

QJsonObject account(qint64 portfolioId, qint64 accountId) {
    const auto row =
        sql::one("SELECT * FROM ledger_accounts WHERE id = ? AND portfolio_id = ?", {accountId, portfolioId});
    if (!row) throw HttpError{404, "Account not found", {}};
    return *row;
}

bool hasPostings(qint64 accountId) {
    return sql::one("SELECT 1 AS found FROM journal_lines WHERE account_id = ? LIMIT 1", {accountId})
        .has_value();
}

QJsonObject validated(qint64 portfolioId, const QJsonObject& body, const QJsonObject* existing) {
    Validation v(body);
    QJsonObject out;
    static const QRegularExpression codeShape("^[1-9][0-9]{1,11}$");
    const QString code = v.text("account_code");
    if (!existing) {
        if (code.isEmpty())
            v.reject("account_code", "The account_code field is required.");
        else if (!codeShape.match(code).hasMatch())
            v.reject("account_code", "The account code must be digits, such as 1100.");
        else if (sql::one(
                     "SELECT 1 AS found FROM ledger_accounts WHERE portfolio_id = ? AND account_code = ?",
                     {portfolioId, code}))
            v.reject("account_code", "The account code is already in use.");
        out.insert("account_code", code);
    } else if (body.contains("account_code") && code != existing->value("account_code").toString()) {
        v.reject("account_code", "The account code cannot be changed.");
    }
    if (!existing || body.contains("account_name")) {
        const QString name = v.text("account_name");
        if (name.isEmpty())
            v.reject("account_name", "Account name is required");
        else if (name.size() > 255)
            v.reject("account_name", "The account name is too long.");
        out.insert("account_name", name);
    }
    if (!existing || body.contains("account_type")) {
        const QString type = v.text("account_type");
        if (type.isEmpty())
            v.reject("account_type", "Account type is required");
        else if (!types().contains(type))
            v.reject("account_type", "The account type must be one of: " + types().join(", ") + ".");
        else if (existing && type != existing->value("account_type").toString() &&
                 hasPostings(existing->value("id").toInteger()))
            v.reject("account_type",
                     "The account has postings, so its type cannot change: open a new account of the "
                     "other type and move the balance to it with a transfer.");
        out.insert("account_type", type);
    }
    if (body.contains("description")) {
        const QString d = v.text("description");
        if (d.size() > 1000) v.reject("description", "The description is too long.");
        out.insert("description", d);
    }
    if (body.contains("is_active")) {
        const QJsonValue a = body.value("is_active");
        if (!a.isBool() && !a.isDouble() && !a.isNull())
            v.reject("is_active", "The is_active field must be true or false.");
        out.insert("is_active", a.isNull() || a.toBool() || a.toInt() != 0 ? 1 : 0);
    }
    if (body.contains("is_current")) {
        const QJsonValue c = body.value("is_current");
        if (!c.isBool() && !c.isDouble() && !c.isNull())
            v.reject("is_current", "The is_current field must be true or false.");
        out.insert("is_current", c.isNull() || c.toBool() || c.toInt() != 0 ? 1 : 0);
    }
    if (body.contains("parent_account_id")) {
        const QJsonValue p = body.value("parent_account_id");
        if (p.isNull())
            out.insert("parent_account_id", QJsonValue::Null);
        else {
            const qint64 parent = p.toInteger();
            const bool self = existing && parent == existing->value("id").toInteger();
            if (parent <= 0 || self ||
                !sql::one("SELECT 1 AS found FROM ledger_accounts WHERE id = ? AND portfolio_id = ?",
                          {parent, portfolioId}))
                v.reject("parent_account_id", "The parent account is not an account of this portfolio.");
            out.insert("parent_account_id", parent);
        }
    }
    v.check();
    return out;
}

QHash<qint64, Totals> totals(qint64 portfolioId, const QString& from, const QString& to, qint64 accountId) {
    QString statement = "SELECT account_id, SUM(debit_cents) AS d, SUM(credit_cents) AS c FROM journal_lines "
                        "WHERE portfolio_id = ?";
    QVariantList binds{portfolioId};
    if (accountId > 0) {
        statement += " AND account_id = ?";
        binds << accountId;
    }
    if (!from.isEmpty()) {
        statement += " AND transaction_date >= ?";
        binds << from;
    }
    if (!to.isEmpty()) {
        statement += " AND transaction_date <= ?";
        binds << to;
    }
    QSqlQuery q = sql::run(statement + " GROUP BY account_id", binds);
    QHash<qint64, Totals> out;
    while (q.next())
        out.insert(q.value(0).toLongLong(), Totals{q.value(1).toLongLong(), q.value(2).toLongLong()});
    return out;
}

QJsonObject ledger(qint64 portfolioId, qint64 accountId, const QDate& from, const QDate& to) {
    const QJsonObject a = account(portfolioId, accountId);
    const auto rand = [](qint64 cents) { return Money::fromCents(cents).toJson(); };
    const qint64 opening = totals(portfolioId, {}, from.addDays(-1).toString("yyyy-MM-dd"), accountId)
                               .value(accountId)
                               .balance();
    QSqlQuery q = sql::run(
        "SELECT l.entry_id, l.transaction_date, e.description, e.reference_number, l.description, "
        "l.debit_cents, l.credit_cents FROM journal_lines l JOIN journal_entries e ON e.id = l.entry_id "
        "WHERE l.portfolio_id = ? AND l.account_id = ? AND l.transaction_date >= ? AND l.transaction_date <= "
        "? "
        "ORDER BY l.transaction_date, l.entry_id, l.line_no",
        {portfolioId, accountId, from.toString("yyyy-MM-dd"), to.toString("yyyy-MM-dd")});
    QJsonArray lines;
    qint64 balance = opening, debits = 0, credits = 0;
    while (q.next()) {
        const qint64 debit = q.value(5).toLongLong(), credit = q.value(6).toLongLong();
        balance += debit - credit;
        debits += debit;
        credits += credit;
        lines.append(QJsonObject{{"transaction_id", q.value(0).toLongLong()},
                                 {"transaction_date", q.value(1).toString()},
                                 {"description", q.value(2).toString()},
                                 {"reference_number", q.value(3).toString()},
                                 {"line_description", q.value(4).toString()},
                                 {"debit_amount", rand(debit)},
                                 {"credit_amount", rand(credit)},
                                 {"balance", rand(balance)}});
    }
    return {{"account", QJsonObject{{"id", accountId},
                                    {"account_code", a.value("account_code").toString()},
                                    {"account_name", a.value("account_name").toString()},
                                    {"account_type", a.value("account_type").toString()}}},
            {"start_date", from.toString("yyyy-MM-dd")},
            {"end_date", to.toString("yyyy-MM-dd")},
            {"opening_balance", rand(opening)},
            {"lines", lines},
            {"total_debits", rand(debits)},
            {"total_credits", rand(credits)},
            {"closing_balance", rand(balance)}};
}

QJsonObject toJson(const QJsonObject& row, const Totals& t) {
    QJsonObject a = row;
    a.insert("is_active", row.value("is_active").toInteger() != 0);
    a.insert("is_current", row.value("is_current").toInteger() != 0);
    a.insert("debit_total", Money::fromCents(t.debitCents).toJson());
    a.insert("credit_total", Money::fromCents(t.creditCents).toJson());
    a.insert("current_balance", Money::fromCents(t.balance()).toJson());
    return a;
}

} // namespace account_records
