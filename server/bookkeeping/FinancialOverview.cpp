#include "FinancialOverview.h"

#include "Money.h"
#include "PeriodRecords.h"
#include "StatementRecords.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace financial_overview {
namespace {

const char* kDate = "yyyy-MM-dd";

qint64 cents(const QJsonValue& v) {
    return Money::fromJsonOrZero(v).cents();
}
QJsonValue rand(qint64 c) {
    return Money::fromCents(c).toJson();
}
qint64 whole(const QJsonValue& v) {
    return v.isString() ? v.toString().toLongLong() : v.toInteger();
}
// Growth from `before` to `now` in percent with one decimal; nothing when there was nothing before.
QJsonValue growth(qint64 now, qint64 before) {
    if (before == 0) return QJsonValue();
    return qRound((now - before) * 1000.0 / std::abs(before)) / 10.0;
}
double ratio(qint64 a, qint64 b, double scale = 1) {
    return b == 0 ? 0.0 : qRound(a * scale * 100.0 / b) / 100.0;
}

struct Statement {
    qint64 income = 0, expense = 0;
    QJsonObject incomeByCategory, expenseByCategory, incomeByMonth, expenseByMonth, profitByMonth;
};

// Adds the accounts of one month's block to their categories (the account names).
void addAccounts(QJsonObject& into, const QJsonValue& block) {
    for (const QJsonValue& a : block["accounts"].toArray()) {
        const QString name = a["account_name"].toString();
        const qint64 sum = cents(into.value(name).toObject().value("total")) + cents(a["amount"]);
        into.insert(name, QJsonObject{{"total", rand(sum)}});
    }
}

Statement statement(qint64 pid, const Range& r) {
    Statement s;
    const QJsonObject pl = statement_records::profitLoss(pid, r.start, r.end);
    for (const QJsonValue& m : pl["months"].toArray()) {
        const QString key = m["month"].toString();
        const qint64 income = cents(m["revenue"]["total"]);
        const qint64 expense = cents(m["cost_of_sales"]["total"]) + cents(m["expenses"]["total"]);
        s.incomeByMonth.insert(key, rand(income));
        s.expenseByMonth.insert(key, rand(expense));
        s.profitByMonth.insert(key, QJsonObject{{"profit", rand(income - expense)}});
        addAccounts(s.incomeByCategory, m["revenue"]);
        addAccounts(s.expenseByCategory, m["cost_of_sales"]);
        addAccounts(s.expenseByCategory, m["expenses"]);
        s.income += income;
        s.expense += expense;
    }
    return s;
}

QJsonObject categories(const QJsonValue& section) {
    QJsonObject out;
    for (const QJsonValue& a : section["accounts"].toArray())
        out.insert(a["account_name"].toString(),
                   rand(cents(out.value(a["account_name"].toString())) + cents(a["amount"])));
    return out;
}

// The bank and cash accounts: assets whose name says bank or cash.
QJsonObject cashFlow(qint64 pid, const Range& r) {
    const QString cash = "a.portfolio_id = l.portfolio_id AND a.account_type = 'asset' AND "
                         "(UPPER(a.account_name) LIKE '%BANK%' OR UPPER(a.account_name) LIKE '%CASH%')";
    const auto row = sql::one(
        "SELECT COALESCE(SUM(CASE WHEN l.transaction_date < ? THEN l.debit_cents - l.credit_cents ELSE 0 "
        "END), 0) "
        "AS opening, COALESCE(SUM(CASE WHEN l.transaction_date >= ? THEN l.debit_cents ELSE 0 END), 0) AS "
        "inflows, "
        "COALESCE(SUM(CASE WHEN l.transaction_date >= ? THEN l.credit_cents ELSE 0 END), 0) AS outflows "
        "FROM journal_lines l JOIN ledger_accounts a ON a.id = l.account_id AND " +
            cash + " WHERE l.portfolio_id = ? AND l.transaction_date <= ?",
        {r.start.toString(kDate), r.start.toString(kDate), r.start.toString(kDate), pid,
         r.end.toString(kDate)});
    const qint64 opening = whole(row->value("opening")), in = whole(row->value("inflows")),
                 out = whole(row->value("outflows"));
    return {{"opening_balance", rand(opening)},
            {"inflows", rand(in)},
            {"outflows", rand(-out)},
            {"net_change", rand(in - out)},
            {"closing_balance", rand(opening + in - out)}};
}

} // namespace

Range yearRange(qint64 pid, int year) {
    if (const auto p = period_records::ofYear(pid, year))
        return {QDate::fromString(p->value("start_date").toString(), kDate),
                QDate::fromString(p->value("end_date").toString(), kDate)};
    QDate start = statement_records::yearStart(pid, QDate(year, 12, 31));
    if (start.year() != year) start = QDate(year, 3, 1);
    return {start, start.addYears(1).addDays(-1)};
}

QJsonObject build(qint64 pid, int year) {
    const Range r = yearRange(pid, year);
    const Statement s = statement(pid, r);
    const qint64 profit = s.income - s.expense;
    const QJsonObject bs = statement_records::balanceSheet(pid, r.end);
    const qint64 assets = cents(bs["assets"]["total"]), liabilities = cents(bs["liabilities"]["total"]);
    // Equity with this year's profit so far, so that assets = liabilities + equity.
    const qint64 netIncome = cents(bs["net_income"]);
    const qint64 equity = cents(bs["equity"]["total"]) + netIncome;
    QJsonObject equityCategories = categories(bs["equity"]);
    if (netIncome != 0) equityCategories.insert("Profit of this year", rand(netIncome));

    QJsonObject overview{
        {"period", QJsonObject{{"year", year},
                               {"start_date", r.start.toString(kDate)},
                               {"end_date", r.end.toString(kDate)}}},
        {"income_statement",
         QJsonObject{{"total_income", rand(s.income)},
                     {"total_expense", rand(s.expense)},
                     {"total_expenses", rand(s.expense)},
                     {"net_profit", rand(profit)},
                     {"profit_margin", s.income > 0 ? qRound(profit * 1000.0 / s.income) / 10.0 : 0.0},
                     {"income_by_category", s.incomeByCategory},
                     {"expense_by_category", s.expenseByCategory},
                     {"income_by_month", s.incomeByMonth},
                     {"expense_by_month", s.expenseByMonth},
                     {"profit_by_month", s.profitByMonth}}},
        {"balance_sheet",
         QJsonObject{
             {"assets", QJsonObject{{"total", rand(assets)}, {"categories", categories(bs["assets"])}}},
             {"liabilities",
              QJsonObject{{"total", rand(liabilities)}, {"categories", categories(bs["liabilities"])}}},
             {"equity", QJsonObject{{"total", rand(equity)}, {"categories", equityCategories}}}}},
        {"cash_flow", cashFlow(pid, r)},
        {"key_metrics", QJsonObject{{"working_capital", rand(assets - liabilities)},
                                    {"debt_to_equity_ratio", ratio(liabilities, equity)},
                                    {"return_on_assets", ratio(profit, assets, 100)},
                                    {"return_on_equity", ratio(profit, equity, 100)}}}};
    const Statement before = statement(pid, {r.start.addYears(-1), r.start.addDays(-1)});
    if (before.income != 0 || before.expense != 0)
        overview.insert("year_over_year",
                        QJsonObject{{"income_growth", growth(s.income, before.income)},
                                    {"expense_growth", growth(s.expense, before.expense)},
                                    {"profit_growth", growth(profit, before.income - before.expense)}});
    // What the invoices billed in the year (issued, by invoice day). The ledger holds it only when
    // it was posted there, so it is shown beside the ledger's figures, never added to them.
    const auto billed = sql::one(
        "SELECT COUNT(*) AS n, COALESCE(SUM(subtotal_cents), 0) AS subtotal, COALESCE(SUM(total_cents), 0) "
        "AS total "
        "FROM invoices WHERE portfolio_id = ? AND status <> 'draft' AND COALESCE(NULLIF(issue_date, ''), "
        "SUBSTR(created_at, 1, 10)) BETWEEN ? AND ?",
        {pid, r.start.toString(kDate), r.end.toString(kDate)});
    overview.insert("invoices", QJsonObject{{"count", whole(billed->value("n"))},
                                            {"subtotal", rand(whole(billed->value("subtotal")))},
                                            {"total", rand(whole(billed->value("total")))},
                                            {"in_ledger", false}});
    return overview;
}

QJsonObject availability(qint64 pid, const QDate& start, const QDate& end) {
    QJsonArray conflicts;
    for (const QJsonValue& p : period_records::all(pid))
        if (p["start_date"].toString() <= end.toString(kDate) &&
            p["end_date"].toString() >= start.toString(kDate))
            conflicts.append(p);
    return {
        {"available", conflicts.isEmpty()},
        {"requested", QJsonObject{{"start_date", start.toString(kDate)}, {"end_date", end.toString(kDate)}}},
        {"conflicts", conflicts}};
}

} // namespace financial_overview
