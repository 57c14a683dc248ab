/*
 * Works out spans from the first of a month and steps back one day for the end, so month lengths
 * never need to be known.
 */
#include "DateRange.h"

DateRange DateRange::of(Preset preset, const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    switch (preset) {
    case ThisMonth:
        return {first, first.addMonths(1).addDays(-1)};
    case LastMonth:
        return {first.addMonths(-1), first.addDays(-1)};
    case ThisFinancialYear: {
        // In January 2027 the year began on 1 March 2026.
        const QDate start(today.month() >= 3 ? today.year() : today.year() - 1, 3, 1);
        return {start, start.addYears(1).addDays(-1)}; // to the last day of February, 29th in a leap year
    }
    case Last12Months:
        // The added day keeps both ends inclusive: 15 June 2027 gives 16 June 2026 onwards.
        return {today.addMonths(-12).addDays(1), today};
    case Custom:
        break;
    }
    return {};
}

QList<QPair<DateRange::Preset, QString>> DateRange::presets() {
    return {{ThisMonth, "This month"},
            {LastMonth, "Last month"},
            {ThisFinancialYear, "This financial year"},
            {Last12Months, "Last 12 months"},
            {Custom, "Custom"}};
}
