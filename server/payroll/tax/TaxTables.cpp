/*
 * Holds the tax tables by year and finds the one for a given day. Each table is known by the
 * calendar year in which it starts, on 1 March, and its amounts are in cents. The list is built
 * once on first use, and lookups hand out pointers into it, or null when no table fits.
 */
#include "TaxTables.h"

namespace {
constexpr qint64 R = 100; // cents in a rand

// The statutory figures that did not move in these years: UIF ceiling R 17 712 a month since
// 1 June 2021 (Unemployment Insurance Contributions Act, Government Gazette 44550), 1 % each;
// SDL 1 % above R 500 000 a year (Skills Development Levies Act, s 4); retirement-fund deduction
// at most 27,5 % of remuneration and R 350 000 a year (Income Tax Act, s 11F).
TaxTable withStatutory(TaxTable t) {
    t.uifMonthlyCeiling = 17'712 * R;
    t.uifRatePercent = 1;
    t.sdlRatePercent = 1;
    t.sdlAnnualThreshold = 500'000 * R;
    t.retirementAnnualCap = 350'000 * R;
    // Per mille, because 27,5 % is not a whole percentage and the calculation uses integers only.
    t.retirementCapPerMille = 275;
    return t;
}

QList<TaxBracket> brackets2024() {
    // Each entry is the lower limit, the tax due at that limit and the percentage above it. The
    // second number must agree with the entry before: 18 % of 237 100 is 42 678.
    return {{0, 0, 18},
            {237'100 * R, 42'678 * R, 26},
            {370'500 * R, 77'362 * R, 31},
            {512'800 * R, 121'475 * R, 36},
            {673'000 * R, 179'147 * R, 39},
            {857'900 * R, 251'258 * R, 41},
            {1'817'000 * R, 644'489 * R, 45}};
}

QList<TaxTable> makeTables() {
    TaxTable y2024;
    y2024.startYear = 2024;
    y2024.brackets = brackets2024();
    y2024.primaryRebate = 17'235 * R;
    y2024.secondaryRebate = 9'444 * R;
    y2024.tertiaryRebate = 3'145 * R;
    y2024.medicalCreditMain = 364 * R;
    y2024.medicalCreditFirstDependant = 364 * R;
    y2024.medicalCreditFurther = 246 * R;
    y2024.source = "SARS, Rates of tax for individuals, 2025 tax year (1 March 2024 - 28 February 2025); "
                   "Budget Review, 21 February 2024";

    // Starts as a copy, so a change to the 2024 brackets, rebates or credits above carries into
    // 2025 too.
    TaxTable y2025 = y2024;
    y2025.startYear = 2025;
    y2025.source = "SARS, Rates of tax for individuals, 2026 tax year (1 March 2025 - 28 February 2026); "
                   "Budget Review, 12 March 2025: brackets, rebates and medical credits unchanged from 2025";

    TaxTable y2026;
    y2026.startYear = 2026;
    y2026.brackets = {{0, 0, 18},
                      {245'100 * R, 44'118 * R, 26},
                      {383'100 * R, 79'998 * R, 31},
                      {530'200 * R, 125'599 * R, 36},
                      {695'800 * R, 185'215 * R, 39},
                      {887'000 * R, 259'783 * R, 41},
                      {1'878'600 * R, 666'339 * R, 45}};
    y2026.primaryRebate = 17'820 * R;
    y2026.secondaryRebate = 9'765 * R;
    y2026.tertiaryRebate = 3'249 * R;
    y2026.medicalCreditMain = 376 * R;
    y2026.medicalCreditFirstDependant = 376 * R;
    y2026.medicalCreditFurther = 254 * R;
    y2026.source = "Budget Review, 25 February 2026: brackets, rebates and medical credits adjusted for "
                   "inflation (2027 tax year, 1 March 2026 - 28 February 2027); to be checked against "
                   "SARS's published rates of tax for individuals before release";

    // A new year must be added here and pass through withStatutory, which fills in the UIF, SDL
    // and retirement figures that the tables above do not set.
    return {withStatutory(y2024), withStatutory(y2025), withStatutory(y2026)};
}
} // namespace

QString TaxTable::label() const {
    // The second year is padded to two digits: 2026 reads "2026/27", and 2008 would read
    // "2008/09".
    return QStringLiteral("%1/%2").arg(startYear).arg((startYear + 1) % 100, 2, 10, QChar('0'));
}

namespace tax_tables {
int taxYearOf(QDate day) {
    // January and February belong to the year that began the March before: 28 February 2026 gives
    // 2025, 1 March 2026 gives 2026.
    return day.month() >= 3 ? day.year() : day.year() - 1;
}

const QList<TaxTable>& all() {
    // Being static and const, the list outlives its callers, which keeps the pointers from forYear
    // valid.
    static const QList<TaxTable> tables = makeTables();
    return tables;
}

const TaxTable* forYear(int startYear) {
    for (const TaxTable& t : all())
        if (t.startYear == startYear) return &t;
    return nullptr;
}

const TaxTable* forDate(QDate day) {
    // Null for an invalid day and for days before 1 March 2024 or after 28 February 2027;
    // pay::calculate then returns no figures.
    return day.isValid() ? forYear(taxYearOf(day)) : nullptr;
}
} // namespace tax_tables
