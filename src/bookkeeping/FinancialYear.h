#pragma once
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The financial-year cycle of a portfolio, read from one of its periods: the
// range of each year, the year a date falls in, the period a screen starts
// from, and the ranges of the profit and loss period menu.
namespace financial_year {

struct Range {
    QDate start, end;
    bool contains(const QDate& d) const { return start <= d && d <= end; }
    // "01 Mar 2025 - 28 Feb 2026"
    QString label() const;
};

// The range of year `year` under `period` (its start and end month and day),
// or 1 March to the end of February without one.
Range cycle(int year, const QJsonObject& period = {});
// The year whose cycle holds `day`: the first of year − 1, year, year + 1 that does.
int yearOf(const QDate& day, const QJsonObject& period = {});
// The period holding `today`, else the first open one, else the first; empty without periods.
QJsonObject choose(const QJsonArray& periods, const QDate& today);

// The profit and loss period menu: value, label.
struct Choice {
    QString value, label;
};
const QList<Choice>& choices();
// The range a choice stands for from `today` ("current-financial-year" takes `year`'s cycle);
// an invalid range for "custom".
Range rangeOf(const QString& choice, const QDate& today, const Range& year);
// "This Month", "Q2 2027", or the period's name with the range for the financial year.
QString periodLabel(const QString& choice, const QDate& today, const Range& range, const QJsonObject& period);

} // namespace financial_year
