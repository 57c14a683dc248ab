/*
 * Works out the statutory deductions and levies of one payslip. The pay date selects a tax table,
 * the period's pay is scaled up to a year to find the retirement deduction and PAYE, and results
 * are brought back to the period with one rounding each. UIF and SDL start from the pay before
 * that deduction.
 */
#include "PayCalculation.h"

#include "Rounding.h"

#include <algorithm>

namespace pay {
bool belowUifHours(const std::optional<Decimal>& hoursPerWeek) {
    if (!hoursPerWeek) return false;
    // Scaling the limit instead of dividing the hours keeps the test exact: 5,5 hours compares 55
    // × 52 = 2860 with 2880 and is below, 5,6 gives 2912 and is not.
    __int128 scale = 1;
    for (int i = 0; i < hoursPerWeek->decimals; ++i)
        scale *= 10;
    // hours a week × 52 ÷ 12 < 24  ⇔  hours × 52 < 288
    return __int128(hoursPerWeek->units) * 52 < 288 * scale;
}

Money uifContribution(const TaxTable& table, Money uifRemuneration, int periods) {
    const __int128 annual = std::max<qint64>(0, uifRemuneration.cents()) * __int128(periods);
    // The ceiling is applied to the year so that every pay frequency shares it: R 20 000 a month
    // is capped at R 17 712 and gives R 177,12, while a weekly contribution stops at R 40,87.
    const __int128 capped = std::min<__int128>(annual, __int128(table.uifMonthlyCeiling) * 12);
    return Money::fromCents(divideHalfUp(capped * table.uifRatePercent, __int128(100) * periods));
}

Money sdlLevy(const TaxTable& table, Money leviable) {
    return Money::fromCents(
        divideHalfUp(std::max<qint64>(0, leviable.cents()) * __int128(table.sdlRatePercent), 100));
}

std::optional<PayFigures> calculate(const PayInput& in) {
    const TaxTable* table = tax_tables::forDate(in.payDate);
    if (!table) return std::nullopt;
    const int periods = periodsPerYear(in.frequency);
    PayFigures f;
    f.taxYear = table->startYear;
    f.age = paye::ageAtYearEnd(*table, in.birthDate, in.idNumber);

    // Retirement-fund contributions reduce taxable pay up to 27,5 % of remuneration and the yearly cap.
    const qint64 annualPay = std::max<qint64>(0, in.remuneration.cents()) * periods;
    const qint64 annualContribution = std::max<qint64>(0, in.retirementContribution.cents()) * periods;
    // The smallest of the three wins: R 20 000 a month with R 6 000 contributed is R 72 000 a year
    // against 27,5 % = R 66 000, so R 5 500 a month is deductible.
    const qint64 annualDeductible = std::min(
        {annualContribution, annualPay * table->retirementCapPerMille / 1000, table->retirementAnnualCap});
    const qint64 annualTaxable = annualPay - annualDeductible;
    f.retirementDeductible = Money::fromCents(divideHalfUp(annualDeductible, periods));
    f.taxable = Money::fromCents(divideHalfUp(annualTaxable, periods));

    // The annual equivalent works on the exact yearly figure, not on the rounded period one.
    const paye::PeriodTax regular = paye::periodTax(*table, annualTaxable, periods, f.age, in.medicalMembers);
    f.payeRegular = regular.tax;
    f.medicalCredit = regular.medicalCredit;
    f.payeIrregular = paye::irregularTax(*table, annualTaxable, in.irregular, f.age);
    f.paye = Money::fromCents(f.payeRegular.cents() + f.payeIrregular.cents());

    // Commission is taken out for UIF only; the SDL base below keeps it.
    f.uifRemuneration =
        Money::fromCents(in.remuneration.cents() - in.commission.cents() + in.irregular.cents());
    if (in.uifContributor && !belowUifHours(in.hoursPerWeek)) {
        f.uifEmployee = uifContribution(*table, f.uifRemuneration, periods);
        f.uifEmployer = f.uifEmployee;
    }
    if (in.sdlApplies)
        f.sdl = sdlLevy(*table, Money::fromCents(in.remuneration.cents() + in.irregular.cents()));
    return f;
}
} // namespace pay
