#include "FinancialOverviewFigures.h"

#include <QLocale>

namespace financial_overview {
namespace {
const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
Money absolute(const Money& m) {
    return m.isNegative() ? Money::fromCents(-m.cents()) : m;
}
QDate clamped(int year, int month, int day) {
    const QDate first(year, std::clamp(month, 1, 12), 1);
    return first.addDays(std::clamp(day, 1, first.daysInMonth()) - 1);
}
} // namespace

int yearOf(const QJsonObject& p) {
    const QJsonValue y = p.value("year");
    const int year = y.isString() ? y.toString().toInt() : y.toInt();
    return year ? year : QDate::fromString(p.value("start_date").toString().left(10), Qt::ISODate).year();
}

QJsonObject choosePeriod(const QJsonArray& periods, int year) {
    for (const QJsonValue& v : periods)
        if (v["year"].toVariant().toInt() == year) return v.toObject();
    for (const QJsonValue& v : periods)
        if (QDate::fromString(v["start_date"].toString().left(10), Qt::ISODate).year() == year)
            return v.toObject();
    for (const QJsonValue& v : periods)
        if (v["status"].toString() == "open") return v.toObject();
    return periods.isEmpty() ? QJsonObject() : periods.first().toObject();
}

QString Range::label() const {
    const QLocale en(QLocale::English);
    return en.toString(start, "dd MMM yyyy") + " - " + en.toString(end, "dd MMM yyyy");
}

Range effective(const QDate& from, const QDate& to, const Range& cycle) {
    const Range chosen{from, to};
    return chosen.valid() ? chosen : cycle;
}

QList<Month> monthRows(const QJsonObject& overview, const Range& range, int year) {
    const QJsonObject income = overview["income_statement"].toObject();
    QDate first = range.valid() ? QDate(range.start.year(), range.start.month(), 1) : QDate(year, 1, 1);
    const QDate last = range.valid() ? QDate(range.end.year(), range.end.month(), 1) : QDate(year, 12, 1);
    QList<Month> rows;
    for (QDate m = first; m <= last; m = m.addMonths(1)) {
        const QString key = m.toString("yyyy-MM");
        rows.append({kMonths[m.month() - 1], key, Money::fromJsonOrZero(income["income_by_month"][key]),
                     absolute(Money::fromJsonOrZero(income["expense_by_month"][key])),
                     Money::fromJsonOrZero(income["profit_by_month"][key]["profit"])});
    }
    return rows;
}

Sums sums(const QList<Month>& months) {
    qint64 income = 0, expenses = 0, profit = 0;
    for (const Month& m : months) {
        income += m.income.cents();
        expenses += m.expenses.cents();
        profit += m.profit.cents();
    }
    return {Money::fromCents(income), Money::fromCents(expenses), Money::fromCents(profit)};
}

QString margin(const Money& profit, const Money& income) {
    if (income.cents() <= 0) return "0.0";
    return QString::number(double(profit.cents()) * 100.0 / double(income.cents()), 'f', 1);
}

QString growthBadge(const QJsonValue& growth) {
    if (!growth.isDouble() && !growth.isString()) return {};
    const double g = growth.toVariant().toDouble();
    if (g == 0) return {};
    return (g >= 0 ? "+" : "") + QString::number(g, 'f', 1) + "%";
}

bool goodGrowth(const QString& member, double growth) {
    return member == "expense_growth" ? growth <= 0 : growth > 0;
}

Range cycleRange(int year, int startMonth, int startDay, int endMonth, int endDay) {
    const QDate start = clamped(year, startMonth, startDay);
    const bool nextYear = endMonth < startMonth || (endMonth == startMonth && endDay < startDay);
    return {start, clamped(nextYear ? year + 1 : year, endMonth, endDay)};
}

QString proposedName(int startMonth, int endMonth) {
    return QStringLiteral("%1 to %2 Cycle")
        .arg(kMonths[std::clamp(startMonth, 1, 12) - 1], kMonths[std::clamp(endMonth, 1, 12) - 1]);
}

QString sources(const QJsonObject& overview) {
    const QJsonObject invoices = overview["invoices"].toObject();
    const qint64 count = invoices["count"].toInteger();
    if (count == 0) return "Figures from the ledger.";
    return QStringLiteral(
               "Figures from the ledger. The %1 invoice%2 of this financial year (%3 before VAT) are not in "
               "the ledger and are not added to these figures: post them as journal entries to count them.")
        .arg(count)
        .arg(count == 1 ? "" : "s")
        .arg(Money::fromJsonOrZero(invoices["subtotal"]).display());
}

QString fileName(qint64 portfolioId, int year) {
    return QStringLiteral("financial-overview_%1_%2.pdf")
        .arg(portfolioId ? QString::number(portfolioId) : "portfolio")
        .arg(year);
}

} // namespace financial_overview
