#include "BookkeepingHomeFigures.h"

namespace bookkeeping_home {
namespace {
Money absolute(const Money& m) {
    return m.isNegative() ? Money::fromCents(-m.cents()) : m;
}
qint64 idOf(const QJsonObject& o) {
    for (const char* key : {"id", "financial_year_id", "financialYearId"}) {
        const QJsonValue v = o.value(key);
        if (const qint64 id = v.isString() ? v.toString().toLongLong() : v.toInteger(); id > 0) return id;
    }
    return 0;
}
} // namespace

Range yearRange(int year, int startMonth) {
    const QDate start(year, std::clamp(startMonth, 1, 12), 1);
    return {start, start.addYears(1).addDays(-1)};
}

qint64 yearToUpdate(const QJsonArray& conflicts, const QJsonArray& periods, const Range& range, int year) {
    if (!conflicts.isEmpty())
        if (const qint64 id = idOf(conflicts.first().toObject())) return id;
    for (const QJsonValue& v : periods) {
        const QJsonObject p = v.toObject();
        if (p["start_date"].toString() == range.start.toString(Qt::ISODate) ||
            p["end_date"].toString() == range.end.toString(Qt::ISODate) ||
            p["period_name"].toString() == QString::number(year))
            return idOf(p);
    }
    for (const QJsonValue& v : periods)
        if (v["status"].toString().toLower() == "open") return idOf(v.toObject());
    return 0;
}

Cards cards(const QJsonArray& accounts, const QJsonObject& overview) {
    qint64 assets = 0, liabilities = 0, revenue = 0, expenses = 0;
    for (const QJsonValue& v : accounts) {
        const Money balance =
            Money::fromJsonOrZero(v["current_balance"].isUndefined() ? v["balance"] : v["current_balance"]);
        const QString type = v["account_type"].toString();
        if (type == "asset")
            assets += balance.cents();
        else if (type == "liability")
            liabilities += absolute(balance).cents();
        else if (type == "revenue")
            revenue += absolute(balance).cents();
        else if (type == "expense")
            expenses += balance.cents();
    }
    const QJsonObject income = overview["income_statement"].toObject(),
                      cash = overview["cash_flow"].toObject();
    const Money totalIncome = Money::fromJsonOrZero(income["total_income"]);
    const Money totalExpenses = absolute(Money::fromJsonOrZero(income["total_expenses"]));
    Cards c;
    c.revenue = !totalIncome.isZero() ? totalIncome : Money::fromCents(revenue);
    c.expenses = !totalExpenses.isZero() ? totalExpenses : absolute(Money::fromCents(expenses));
    c.netIncome = income.contains("net_profit") ? Money::fromJsonOrZero(income["net_profit"])
                                                : Money::fromCents(revenue - std::abs(expenses));
    if (cash.contains("closing_balance")) {
        c.fourthTitle = "Cash Balance";
        c.fourth = Money::fromJsonOrZero(cash["closing_balance"]);
    } else {
        c.fourthTitle = "Net Worth";
        c.fourth = Money::fromCents(assets - liabilities);
    }
    return c;
}

EntryAmount entryAmount(const QJsonObject& entry) {
    const Money debit = Money::fromJsonOrZero(entry["debit_amount"]);
    if (debit.cents() > 0) return {"+" + debit.display(), true};
    return {"-" + absolute(Money::fromJsonOrZero(entry["credit_amount"])).display(), false};
}

Money shownBalance(const QJsonObject& account) {
    const Money b = Money::fromJsonOrZero(
        account["current_balance"].isUndefined() ? account["balance"] : account["current_balance"]);
    const QString type = account["account_type"].toString();
    return type == "revenue" || type == "liability" || type == "equity" ? absolute(b) : b;
}

} // namespace bookkeeping_home
