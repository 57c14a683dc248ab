#pragma once
#include "Money.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What the bookkeeping home works out without widgets: the financial year a year and start month
// give, which stored year an update changes, and its four headline figures.
namespace bookkeeping_home {

struct Range {
    QDate start, end;
};
// The 1st of `startMonth` (clamped to 1–12) in `year` to the last day of the month before it a
// year later (31 December of the same year for January).
Range yearRange(int year, int startMonth);

// The id of the financial year an update changes: the first conflict's id (id, else
// financial_year_id, else financialYearId); else the stored period starting on the range's start,
// or ending on its end, or named after the year; else the first open one; 0 when none.
qint64 yearToUpdate(const QJsonArray& conflicts, const QJsonArray& periods, const Range& range, int year);

struct Cards {
    Money revenue, expenses, netIncome, fourth;
    QString fourthTitle; // "Cash Balance" or "Net Worth"
};
// The cards from the overview when it has the figures, else from the accounts' balances: assets
// and expenses signed, liabilities, equity and revenue as their size, cost of sales left out.
Cards cards(const QJsonArray& accounts, const QJsonObject& overview);

// "+R 1 150,00" for a debit above zero, else "-" and the credit; whether it reads as money in.
struct EntryAmount {
    QString text;
    bool in;
};
EntryAmount entryAmount(const QJsonObject& entry);

// An account's balance as the list shows it: its size for revenue, liability and equity, signed
// otherwise.
Money shownBalance(const QJsonObject& account);

} // namespace bookkeeping_home
