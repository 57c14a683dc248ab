/*
 * Computes PAYE from a yearly income and a tax table. Age decides the rebates, the brackets and
 * rebates give a year's tax in hundredths of a cent, and periodTax and irregularTax turn that into
 * cents for a payslip. The helpers for pay frequency and date of birth supply the inputs of that
 * chain.
 */
#include "Paye.h"

#include "Rounding.h"

#include <algorithm>

int periodsPerYear(PayFrequency frequency) {
    switch (frequency) {
    case PayFrequency::Weekly:
        return 52;
    case PayFrequency::Fortnightly:
        return 26;
    case PayFrequency::Monthly:
        return 12;
    case PayFrequency::Quarterly:
        return 4;
    }
    // Reached only by a value outside the enum, which is then treated as monthly.
    return 12;
}

std::optional<PayFrequency> payFrequencyFrom(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == "weekly") return PayFrequency::Weekly;
    if (t == "biweekly" || t == "fortnightly") return PayFrequency::Fortnightly;
    if (t == "monthly") return PayFrequency::Monthly;
    if (t == "quarterly") return PayFrequency::Quarterly;
    return std::nullopt;
}

namespace paye {
std::optional<QDate> birthDateFromIdNumber(const QString& idNumber, QDate notAfter) {
    const QString digits = idNumber.trimmed();
    if (digits.size() != 13) return std::nullopt;
    for (QChar c : digits)
        if (!c.isDigit()) return std::nullopt;
    const int yy = digits.left(2).toInt(), mm = digits.mid(2, 2).toInt(), dd = digits.mid(4, 2).toInt();
    // Tries the 2000s first: with a limit of 28 February 2026, "05" stays 2005, while "60" would
    // be 2060 and becomes 1960.
    QDate born(2000 + yy, mm, dd);
    if (!born.isValid() || born > notAfter) born = QDate(1900 + yy, mm, dd);
    return born.isValid() ? std::optional(born) : std::nullopt;
}

std::optional<int> ageAtYearEnd(const TaxTable& table, std::optional<QDate> birthDate,
                                const QString& idNumber) {
    const QDate end = table.lastDay();
    // A valid date of birth wins over the ID number, which is read only when the date is missing
    // or invalid.
    const std::optional<QDate> born =
        birthDate && birthDate->isValid() ? birthDate : birthDateFromIdNumber(idNumber, end);
    if (!born || *born > end) return std::nullopt;
    int age = end.year() - born->year();
    // The year ends on the last day of February: a birthday from March on is still to come in that
    // calendar year, a 29 February birthday never is.
    if (born->month() > 2) --age;
    return age;
}

qint64 rebates(const TaxTable& table, std::optional<int> age) {
    // Rebates add up with age: at 75 in the 2026 table it is 17 820 + 9 765 + 3 249 = R 30 834. An
    // unknown age gets the primary one alone.
    qint64 total = table.primaryRebate;
    if (age && *age >= 65) total += table.secondaryRebate;
    if (age && *age >= 75) total += table.tertiaryRebate;
    return total;
}

qint64 bracketTaxHundredths(const TaxTable& table, qint64 annualCents) {
    if (annualCents <= 0) return 0;
    const TaxBracket* bracket = &table.brackets.front();
    // The last bracket exceeded wins, so the table must list them in ascending order. Income
    // exactly on a limit stays in the lower bracket. In 2026, R 300 000 gives 44 118 + 26 % of 54
    // 900 = R 58 392.
    for (const TaxBracket& b : table.brackets)
        if (annualCents > b.above) bracket = &b;
    return bracket->base * 100 + qint64(bracket->ratePercent) * (annualCents - bracket->above);
}

qint64 annualTaxHundredths(const TaxTable& table, qint64 annualCents, std::optional<int> age) {
    return std::max<qint64>(0, bracketTaxHundredths(table, annualCents) - rebates(table, age) * 100);
}

qint64 monthlyMedicalCredit(const TaxTable& table, int members) {
    if (members <= 0) return 0;
    qint64 credit = table.medicalCreditMain;
    if (members >= 2) credit += table.medicalCreditFirstDependant;
    // In 2026, four members give 376 + 376 + 2 × 254 = R 1 260 a month.
    if (members >= 3) credit += table.medicalCreditFurther * (members - 2);
    return credit;
}

PeriodTax periodTax(const TaxTable& table, qint64 annualTaxableCents, int periods, std::optional<int> age,
                    int medicalMembers) {
    // Everything stays a year's worth in hundredths of a cent until the one division by periods.
    const qint64 annual = annualTaxHundredths(table, annualTaxableCents, age);
    const qint64 credit = monthlyMedicalCredit(table, medicalMembers) * 100 * 12;
    // Capping the credit at the tax keeps the difference from going below 0, as divideHalfUp
    // requires; credit beyond the tax is not paid out.
    const qint64 used = std::min(annual, credit);
    const __int128 perPeriod = __int128(100) * periods;
    return {Money::fromCents(divideHalfUp(annual - used, perPeriod)),
            Money::fromCents(divideHalfUp(used, perPeriod))};
}

Money irregularTax(const TaxTable& table, qint64 annualEquivalentCents, Money irregular,
                   std::optional<int> age) {
    if (irregular.cents() <= 0) return {};
    // Rebates apply on both sides, so any part that regular pay leaves unused shelters the bonus:
    // in 2026, under 65, R 90 000 a year plus R 10 000 is taxed 18 000 − 17 820 = R 180, against 0
    // without it.
    const qint64 with = annualTaxHundredths(table, annualEquivalentCents + irregular.cents(), age);
    const qint64 without = annualTaxHundredths(table, annualEquivalentCents, age);
    return Money::fromCents(divideHalfUp(with - without, 100));
}
} // namespace paye
