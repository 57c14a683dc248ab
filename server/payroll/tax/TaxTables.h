#pragma once
#include <QDate>
#include <QList>
#include <QString>

// What SARS publishes for one tax year (1 March to the last day of February), kept as data beside
// where each table comes from. Amounts are whole cents, rates whole percent unless named otherwise.
struct TaxBracket {
    qint64 above = 0;    // taxable income above this pays
    qint64 base = 0;     // this amount
    int ratePercent = 0; // plus this percentage of the part above
};

struct TaxTable {
    int startYear = 0; // 2025 for 1 March 2025 to 28 February 2026
    QList<TaxBracket> brackets;
    qint64 primaryRebate = 0, secondaryRebate = 0,
           tertiaryRebate = 0; // a year: all, 65 and older, 75 and older
    // Medical-scheme fees tax credit a month: the main member, the first dependant, each further one.
    qint64 medicalCreditMain = 0, medicalCreditFirstDependant = 0, medicalCreditFurther = 0;
    qint64 uifMonthlyCeiling = 0; // remuneration above this a month carries no UIF
    int uifRatePercent = 0;       // each of employee and employer
    int sdlRatePercent = 0;
    qint64 sdlAnnualThreshold = 0;  // employers whose payroll a year stays below it pay no SDL
    qint64 retirementAnnualCap = 0; // deductible retirement-fund contributions a year, at most
    int retirementCapPerMille = 0;  // and at most this share of remuneration (275: 27,5 %)
    QString source;

    QString label() const; // "2025/26"
    QDate firstDay() const { return QDate(startYear, 3, 1); }
    QDate lastDay() const { return QDate(startYear + 1, 3, 1).addDays(-1); }
};

namespace tax_tables {
// The tax year a day belongs to, by the year it starts in: 28 Feb 2026 → 2025, 1 Mar 2026 → 2026.
int taxYearOf(QDate day);
const QList<TaxTable>& all();
// nullptr when no table is held for that year.
const TaxTable* forYear(int startYear);
const TaxTable* forDate(QDate day);
} // namespace tax_tables
