#include "FinancialYear.h"

#include <QLocale>

namespace financial_year {
namespace {

QDate clamped(int year, int month, int day) {
    return QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
}

QString shortDate(const QDate& d) {
    return QLocale(QLocale::English).toString(d, "dd MMM yyyy");
}

} // namespace

QString Range::label() const {
    return shortDate(start) + " - " + shortDate(end);
}

Range cycle(int year, const QJsonObject& period) {
    const QDate from = QDate::fromString(period.value("start_date").toString().left(10), Qt::ISODate);
    const QDate to = QDate::fromString(period.value("end_date").toString().left(10), Qt::ISODate);
    if (!from.isValid() || !to.isValid()) {
        const QDate start(year, 3, 1);
        return {start, QDate(year + 1, 3, 1).addDays(-1)};
    }
    const QDate start = clamped(year, from.month(), from.day());
    const bool nextYear = to.month() < from.month() || (to.month() == from.month() && to.day() < start.day());
    return {start, clamped(nextYear ? year + 1 : year, to.month(), to.day())};
}

int yearOf(const QDate& day, const QJsonObject& period) {
    for (const int y : {day.year() - 1, day.year(), day.year() + 1})
        if (cycle(y, period).contains(day)) return y;
    return day.year();
}

QJsonObject choose(const QJsonArray& periods, const QDate& today) {
    const QString t = today.toString(Qt::ISODate);
    for (const QJsonValue& v : periods) {
        const QJsonObject p = v.toObject();
        if (p.value("start_date").toString().left(10) <= t && t <= p.value("end_date").toString().left(10))
            return p;
    }
    for (const QJsonValue& v : periods)
        if (v.toObject().value("status").toString() == "open") return v.toObject();
    return periods.isEmpty() ? QJsonObject{} : periods.first().toObject();
}

const QList<Choice>& choices() {
    static const QList<Choice> list = {{"current-financial-year", "Current Financial Year"},
                                       {"this-month", "This Month"},
                                       {"last-month", "Last Month"},
                                       {"this-year", "This Year"},
                                       {"last-year", "Last Year"},
                                       {"q1", "Q1"},
                                       {"q2", "Q2"},
                                       {"q3", "Q3"},
                                       {"q4", "Q4"},
                                       {"custom", "Custom Range"}};
    return list;
}

Range rangeOf(const QString& choice, const QDate& today, const Range& year) {
    const QDate month(today.year(), today.month(), 1);
    if (choice == "current-financial-year") return year;
    if (choice == "this-month") return {month, month.addMonths(1).addDays(-1)};
    if (choice == "last-month") return {month.addMonths(-1), month.addDays(-1)};
    if (choice == "this-year") return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    if (choice == "last-year") return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    if (choice.size() == 2 && choice.startsWith('q')) {
        const QDate start(today.year(), (choice.at(1).digitValue() - 1) * 3 + 1, 1);
        return {start, start.addMonths(3).addDays(-1)};
    }
    return {};
}

QString periodLabel(const QString& choice, const QDate& today, const Range& range,
                    const QJsonObject& period) {
    if (choice == "current-financial-year") {
        QString name = period.value("financial_year_name").toString();
        if (name.isEmpty()) name = period.value("period_name").toString();
        if (name.isEmpty()) name = "Financial Year";
        return name + ": " + range.label();
    }
    if (choice == "custom") return range.start.isValid() ? range.label() : QStringLiteral("Custom Range");
    for (const Choice& c : choices())
        if (c.value == choice)
            return choice.startsWith('q') ? c.label + " " + QString::number(today.year()) : c.label;
    return {};
}

} // namespace financial_year
