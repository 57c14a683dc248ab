#pragma once
#include "Money.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// What the financial overview works out without widgets: the period a year stands under, the
// range it shows, one row per month of that range and their sums, and the badges of its cards.
namespace financial_overview {

// The period whose `year` is the year, else one starting in it, else the first open one, else the
// first; empty without periods.
QJsonObject choosePeriod(const QJsonArray& periods, int year);
// The year a period stands for: its `year`, else the year of its start.
int yearOf(const QJsonObject& period);

struct Range {
    QDate start, end;
    bool valid() const { return start.isValid() && end.isValid() && start <= end; }
    // "01 Mar 2025 - 28 Feb 2026"
    QString label() const;
};
// The date pair when it reads as a range in order, else the cycle range.
Range effective(const QDate& from, const QDate& to, const Range& cycle);

struct Month {
    QString name, key; // "Mar", "2026-03"
    Money income, expenses, profit;
};
// One row per month from the range's first month to its last (the twelve months of `year` when
// the range cannot be read), each month's whole figures from the overview.
QList<Month> monthRows(const QJsonObject& overview, const Range& range, int year);
struct Sums {
    Money income, expenses, profit;
};
Sums sums(const QList<Month>& months);
// profit ÷ income × 100 with one decimal; "0.0" when income is not above 0.
QString margin(const Money& profit, const Money& income);
// "+12.5%" / "-5.0%"; empty for a growth of 0 or none.
QString growthBadge(const QJsonValue& growth);
// Whether a growth reads well: income and profit growing, expenses not.
bool goodGrowth(const QString& member, double growth);

// The cycle sheet: the range a month and day for the start and the end give in `year`; the end
// falls a year later when it comes before the start in the calendar.
Range cycleRange(int year, int startMonth, int startDay, int endMonth, int endDay);
// "Mar to Feb Cycle"
QString proposedName(int startMonth, int endMonth);

// Where the figures come from: the ledger, and the invoices of the year that it does not hold
// ("Figures from the ledger. The 3 invoices of this financial year (R 4 500,00 before VAT) are not
// in the ledger…"), which are never added to them.
QString sources(const QJsonObject& overview);

// financial-overview_{portfolioId}_{year}.pdf ("portfolio" without an id).
QString fileName(qint64 portfolioId, int year);

} // namespace financial_overview
