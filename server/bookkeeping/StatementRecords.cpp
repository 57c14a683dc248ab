#include "StatementRecords.h"

#include "AccountRecords.h"
#include "storage/Database.h"

#include <Money.h>
#include <QJsonArray>
#include <QMap>

namespace statement_records {
namespace {

constexpr const char* kDate = "yyyy-MM-dd";
// The computed equity line that carries the profit of the financial years before the statement's.
constexpr const char* kEarlierYears = "Retained earnings from earlier years";

QJsonValue rand(qint64 cents) {
    return Money::fromCents(cents).toJson();
}

struct Account {
    qint64 id = 0;
    QString code, name, type;
    bool current = true;
};

QList<Account> chart(qint64 portfolioId) {
    QList<Account> out;
    QSqlQuery q =
        sql::run("SELECT id, account_code, account_name, account_type, is_current FROM ledger_accounts WHERE "
                 "portfolio_id = ? ORDER BY account_code, id",
                 {portfolioId});
    while (q.next())
        out.append(Account{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toInt() != 0});
    return out;
}

bool isProfitOrLoss(const QString& type) {
    return type == "revenue" || type == "cost_of_sales" || type == "expense";
}

// Revenue less costs: credits less debits over every profit-or-loss account.
qint64 profit(const QList<Account>& accounts, const QHash<qint64, account_records::Totals>& totals) {
    qint64 sum = 0;
    for (const Account& a : accounts)
        if (isProfitOrLoss(a.type)) sum -= totals.value(a.id).balance();
    return sum;
}

QJsonObject row(const Account& a, qint64 cents) {
    return {{"account_id", a.id},
            {"account_code", a.code},
            {"account_name", a.name},
            {"account_type", a.type},
            {"amount", rand(cents)}};
}

struct Section {
    QJsonArray accounts;
    qint64 total = 0;
    void add(const QJsonObject& r, qint64 cents) {
        accounts.append(r);
        total += cents;
    }
    QJsonObject json() const { return {{"accounts", accounts}, {"total", rand(total)}}; }
};

// Assets or liabilities in two groups: the current ones first, then those beyond twelve months.
struct TermSection {
    Section current, later;
    void add(const Account& a, qint64 cents) {
        QJsonObject r = row(a, cents);
        r.insert("is_current", a.current);
        (a.current ? current : later).add(r, cents);
    }
    QJsonObject json() const {
        QJsonArray all = current.accounts;
        for (const QJsonValue& v : later.accounts)
            all.append(v);
        return {{"accounts", all},
                {"total", rand(current.total + later.total)},
                {"current_total", rand(current.total)},
                {"non_current_total", rand(later.total)}};
    }
    qint64 total() const { return current.total + later.total; }
};

QDate clampedDate(int year, int month, int day) {
    return QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
}

} // namespace

QDate yearStart(qint64 portfolioId, const QDate& day) {
    const QString d = day.toString(kDate);
    if (const auto p = sql::one("SELECT start_date FROM financial_periods WHERE portfolio_id = ? AND "
                                "start_date <= ? AND end_date >= ? "
                                "ORDER BY start_date DESC LIMIT 1",
                                {portfolioId, d, d}))
        return QDate::fromString(p->value("start_date").toString(), kDate);
    QDate cycle(2000, 3, 1);
    if (const auto p = sql::one("SELECT start_date FROM financial_periods WHERE portfolio_id = ? ORDER BY "
                                "start_date DESC LIMIT 1",
                                {portfolioId}))
        cycle = QDate::fromString(p->value("start_date").toString(), kDate);
    const QDate thisYear = clampedDate(day.year(), cycle.month(), cycle.day());
    return thisYear <= day ? thisYear : clampedDate(day.year() - 1, cycle.month(), cycle.day());
}

QJsonObject trialBalance(qint64 portfolioId, const QDate& asOf) {
    const QList<Account> accounts = chart(portfolioId);
    const QDate start = yearStart(portfolioId, asOf);
    const auto now = account_records::totals(portfolioId, {}, asOf.toString(kDate));
    const auto before = account_records::totals(portfolioId, {}, start.addDays(-1).toString(kDate));
    QJsonArray rows;
    qint64 debits = 0, credits = 0;
    const auto add = [&](const QJsonObject& account, qint64 balance) {
        if (balance == 0) return;
        const qint64 debit = balance > 0 ? balance : 0, credit = balance < 0 ? -balance : 0;
        debits += debit;
        credits += credit;
        QJsonObject r = account;
        r.insert("debit_balance", rand(debit));
        r.insert("credit_balance", rand(credit));
        rows.append(r);
    };
    // Earlier years' revenue and costs are closed into retained earnings: profit and
    // loss accounts show this year's movement only.
    for (const Account& a : accounts) {
        const qint64 closed = isProfitOrLoss(a.type) ? before.value(a.id).balance() : 0;
        add({{"account_id", a.id},
             {"account_code", a.code},
             {"account_name", a.name},
             {"account_type", a.type}},
            now.value(a.id).balance() - closed);
    }
    add({{"account_id", QJsonValue::Null},
         {"account_code", ""},
         {"account_name", kEarlierYears},
         {"account_type", "equity"}},
        -profit(accounts, before));
    return {{"as_of_date", asOf.toString(kDate)},
            {"financial_year_start", start.toString(kDate)},
            {"accounts", rows},
            {"totals", QJsonObject{{"total_debits", rand(debits)},
                                   {"total_credits", rand(credits)},
                                   {"difference", rand(debits - credits)}}},
            {"is_balanced", debits == credits}};
}

QJsonObject balanceSheet(qint64 portfolioId, const QDate& asOf) {
    const QList<Account> accounts = chart(portfolioId);
    const QDate start = yearStart(portfolioId, asOf);
    const auto now = account_records::totals(portfolioId, {}, asOf.toString(kDate));
    const auto before = account_records::totals(portfolioId, {}, start.addDays(-1).toString(kDate));
    TermSection assets, liabilities;
    Section equity;
    for (const Account& a : accounts) {
        if (!now.contains(a.id)) continue;
        const qint64 balance = now.value(a.id).balance();
        if (a.type == "asset")
            assets.add(a, balance);
        else if (a.type == "liability")
            liabilities.add(a, -balance);
        else if (a.type == "equity")
            equity.add(row(a, -balance), -balance);
    }
    const qint64 earlier = profit(accounts, before);
    if (earlier != 0)
        equity.add(QJsonObject{{"account_id", QJsonValue::Null},
                               {"account_code", ""},
                               {"account_name", kEarlierYears},
                               {"account_type", "equity"},
                               {"amount", rand(earlier)}},
                   earlier);
    const qint64 netIncome = profit(accounts, now) - earlier;
    const qint64 liabilitiesAndEquity = liabilities.total() + equity.total + netIncome;
    return {{"as_of_date", asOf.toString(kDate)},
            {"financial_year_start", start.toString(kDate)},
            {"assets", assets.json()},
            {"liabilities", liabilities.json()},
            {"equity", equity.json()},
            {"net_income", rand(netIncome)},
            {"total_liabilities_and_equity", rand(liabilitiesAndEquity)},
            {"difference", rand(assets.total() - liabilitiesAndEquity)},
            {"is_balanced", assets.total() == liabilitiesAndEquity}};
}

QJsonObject profitLoss(qint64 portfolioId, const QDate& from, const QDate& to) {
    const QList<Account> accounts = chart(portfolioId);
    QHash<qint64, Account> byId;
    for (const Account& a : accounts)
        byId.insert(a.id, a);
    // month → account → debits less credits
    QMap<QString, QMap<QString, QPair<qint64, qint64>>> months; // account code ordering within a month
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1))
        months[m.toString("yyyy-MM")];
    QSqlQuery q = sql::run(
        "SELECT account_id, SUBSTR(transaction_date, 1, 7) AS month, SUM(debit_cents) - SUM(credit_cents) "
        "FROM journal_lines WHERE portfolio_id = ? AND transaction_date >= ? AND transaction_date <= ? "
        "GROUP BY account_id, SUBSTR(transaction_date, 1, 7)",
        {portfolioId, from.toString(kDate), to.toString(kDate)});
    while (q.next()) {
        const Account a = byId.value(q.value(0).toLongLong());
        if (!isProfitOrLoss(a.type)) continue;
        months[q.value(1).toString()].insert(a.code + '\x1f' + QString::number(a.id),
                                             {a.id, q.value(2).toLongLong()});
    }
    qint64 revenue = 0, costs = 0, expenses = 0;
    QJsonArray monthList;
    for (auto m = months.cbegin(); m != months.cend(); ++m) {
        Section rev, cos, exp;
        for (const auto& [id, balance] : m.value()) {
            const Account& a = byId[id];
            if (a.type == "revenue")
                rev.add(row(a, -balance), -balance);
            else if (a.type == "cost_of_sales")
                cos.add(row(a, balance), balance);
            else
                exp.add(row(a, balance), balance);
        }
        revenue += rev.total;
        costs += cos.total;
        expenses += exp.total;
        monthList.append(QJsonObject{{"month", m.key()},
                                     {"revenue", rev.json()},
                                     {"cost_of_sales", cos.json()},
                                     {"expenses", exp.json()},
                                     {"gross_profit", rand(rev.total - cos.total)},
                                     {"net_income", rand(rev.total - cos.total - exp.total)}});
    }
    return {{"start_date", from.toString(kDate)},
            {"end_date", to.toString(kDate)},
            {"revenue", rand(revenue)},
            {"cost_of_sales", rand(costs)},
            {"gross_profit", rand(revenue - costs)},
            {"expenses", rand(expenses)},
            {"net_income", rand(revenue - costs - expenses)},
            {"months", monthList}};
}

} // namespace statement_records
