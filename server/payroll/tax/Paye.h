#pragma once
#include "TaxTables.h"

#include "Money.h"

#include <QDate>
#include <QString>
#include <optional>

enum class PayFrequency { Weekly, Fortnightly, Monthly, Quarterly };

// 52, 26, 12, 4.
int periodsPerYear(PayFrequency frequency);
// "weekly", "biweekly" or "fortnightly", "monthly", "quarterly"; nothing for anything else.
std::optional<PayFrequency> payFrequencyFrom(const QString& text);

// PAYE by SARS's annual-equivalent calculation, exact to the end and rounded half-up to the cent once.
namespace paye {
// The date of birth in a South African ID number (YYMMDD…), the century chosen so that the person
// is born no later than `notAfter`; nothing when the number does not start with a real date.
std::optional<QDate> birthDateFromIdNumber(const QString& idNumber, QDate notAfter);
// Age on the tax year's last day. A birthday on 29 February falls on the year's last day in every
// year, so someone born then turns 65 in the tax year that ends in their 65th February.
std::optional<int> ageAtYearEnd(const TaxTable& table, std::optional<QDate> birthDate,
                                const QString& idNumber);
// The rebates for that age (under 65 when unknown), a year.
qint64 rebates(const TaxTable& table, std::optional<int> age);
// Tax a year on annual taxable income by the brackets, before rebates, in hundredths of a cent.
qint64 bracketTaxHundredths(const TaxTable& table, qint64 annualCents);
// The tax a year after rebates, never below 0, in hundredths of a cent.
qint64 annualTaxHundredths(const TaxTable& table, qint64 annualCents, std::optional<int> age);
// Medical-scheme fees tax credit a month for this many members (the main member and dependants).
qint64 monthlyMedicalCredit(const TaxTable& table, int members);

struct PeriodTax {
    Money tax;           // PAYE of the period on regular pay, after the medical credit
    Money medicalCredit; // the part of the credit that was used
};
// Regular pay: tax on the annual equivalent (the period's taxable pay × periods), less rebates, ÷ periods,
// less the period's medical credit, never below 0.
PeriodTax periodTax(const TaxTable& table, qint64 annualTaxableCents, int periods, std::optional<int> age,
                    int medicalMembers);
// Irregular pay (an annual bonus): tax(annual equivalent + it) − tax(annual equivalent), in full.
Money irregularTax(const TaxTable& table, qint64 annualEquivalentCents, Money irregular,
                   std::optional<int> age);
} // namespace paye
