#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// A span of days, both ends included, and the spans people pick most.
// South Africa's financial year runs from 1 March to the end of February.
struct DateRange {
    QDate from, to;
    bool isValid() const { return from.isValid() && to.isValid() && from <= to; }
    bool operator==(const DateRange&) const = default;

    enum Preset { ThisMonth, LastMonth, ThisFinancialYear, Last12Months, Custom };
    // The preset's span around today; Custom answers an invalid range.
    static DateRange of(Preset preset, const QDate& today);
    // The presets with their texts, in the order offered.
    static QList<QPair<Preset, QString>> presets();
};
