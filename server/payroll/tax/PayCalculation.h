#pragma once
#include "Paye.h"

#include "Money.h"

#include <QDate>
#include <QString>
#include <optional>

// One employee's pay period, as the statutory figures need it.
struct PayInput {
    PayFrequency frequency = PayFrequency::Monthly;
    QDate payDate;                // picks the tax year
    Money remuneration;           // the period's regular pay: salary, allowances, overtime, commission
    Money commission;             // the part of remuneration that is commission (no UIF on it)
    Money irregular;              // an annual bonus or other irregular payment in this period
    Money retirementContribution; // the employee's retirement-fund contribution of the period
    int medicalMembers = 0;       // main member and dependants on a medical scheme
    std::optional<QDate> birthDate;
    QString idNumber;                    // read for the age when there is no date of birth
    std::optional<Decimal> hoursPerWeek; // unknown: covered by UIF
    bool uifContributor = true;          // false for an employee exempt from UIF
    bool sdlApplies = false;             // the employer pays SDL and the employee counts towards it
};

struct PayFigures {
    int taxYear = 0;
    std::optional<int> age;
    Money retirementDeductible; // the period's share of the deductible contributions
    Money taxable;              // regular pay less that deduction
    Money payeRegular, payeIrregular, paye;
    Money medicalCredit;   // the credit used this period
    Money uifRemuneration; // what UIF was worked out on, before the ceiling
    Money uifEmployee, uifEmployer;
    Money sdl;
};

namespace pay {
// Employed under 24 hours a month (hours a week × 52 ÷ 12 below 24): no UIF.
bool belowUifHours(const std::optional<Decimal>& hoursPerWeek);
// 1 % of remuneration up to the period's share of the monthly ceiling, rounded half-up.
Money uifContribution(const TaxTable& table, Money uifRemuneration, int periods);
// 1 % of leviable remuneration, rounded half-up.
Money sdlLevy(const TaxTable& table, Money leviable);
// The whole statutory side of one payslip; nothing when no tax table covers the pay date.
std::optional<PayFigures> calculate(const PayInput& in);
} // namespace pay
