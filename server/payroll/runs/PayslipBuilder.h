#pragma once
#include "payroll/tax/PayCalculation.h"

#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>

// What a run knows of one employee when it pays them.
struct OvertimeEntry {
    qint64 id = 0;
    QDate date;
    Decimal hours;
    bool fixedRate = false; // a rand amount an hour, else a multiplier of the hourly salary
    Decimal rate;
    QString description;
};

struct CommissionEntry {
    qint64 id = 0;
    QDate date;
    Money amount;
    QString description;
};

// A payroll type assigned to the employee, worth this much a month by the valuation rule.
struct ConfiguredLine {
    QString name;
    QString meaning;              // the type's statutory meaning: "pension", "medical_aid", … or ""
    Money monthly;                // its worth a month
    qint64 taxableShare = 10'000; // the taxable part of an allowance, hundredths of a per cent
};

struct EmployeePay {
    qint64 rowId = 0;
    QString code, name, email, position, department, taxNumber;
    QString frequencyText = "monthly";
    PayFrequency frequency = PayFrequency::Monthly;
    Money monthlySalary;
    std::optional<QDate> birthDate;
    QString idNumber;
    std::optional<Decimal> hoursPerWeek;
    bool uifContributor = true;
    bool sdlApplicable = true;
    Money bonus; // irregular pay entered on the run
    QString bonusDescription;
    std::optional<int> medicalMembers; // unset: one when a medical-aid deduction is assigned
    QList<OvertimeEntry> overtime;
    QList<CommissionEntry> commissions;
    QList<ConfiguredLine> allowances, deductions, contributions;
    Money unpaidLeave;          // approved unpaid leave in the period, at a day's pay
    qint64 unpaidLeaveDays = 0; // hundredths of a day
};

struct RunPeriod {
    QDate start, end, payDate;
    bool sdlRegistered = false;
};

struct SlipLine {
    QString section; // "earning", "deduction", "employer"
    QString code;    // "basic", "overtime", "commission", "paye", "uif", "uif_employer", "sdl"
    QString name;
    Money amount;
};

// One payslip worked out: its lines, in the order shown, and totals that are their sums.
struct BuiltPayslip {
    PayFigures figures;
    QList<SlipLine> lines;
    Money basic, allowances, overtime, commission, irregular, gross;
    Decimal overtimeHours;
    Money pension, medicalAid, otherDeductions, totalDeductions, net, employerTotal;
    Money leaveDeduction;
};

namespace payslip_builder {
// Retirement-fund contributions: deducted, and deductible from taxable pay within the caps.
bool isRetirementFund(const QString& meaning);
// An overtime entry's worth: hours × rate for a fixed rate, else monthly salary ÷ 160 × hours ×
// multiplier, half-up to the cent.
Money overtimeValue(const OvertimeEntry& entry, Money monthlySalary);
// The period's share of a monthly salary: × 12 ÷ periods a year, half-up.
Money periodSalary(Money monthlySalary, PayFrequency frequency);
// Nothing when no tax table covers the pay date.
std::optional<BuiltPayslip> build(const EmployeePay& employee, const RunPeriod& period);
} // namespace payslip_builder
