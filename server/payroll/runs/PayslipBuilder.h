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
    QList<OvertimeEntry> overtime;
    QList<CommissionEntry> commissions;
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
};

namespace payslip_builder {
// An overtime entry's worth: hours × rate for a fixed rate, else monthly salary ÷ 160 × hours ×
// multiplier, half-up to the cent.
Money overtimeValue(const OvertimeEntry& entry, Money monthlySalary);
// The period's share of a monthly salary: × 12 ÷ periods a year, half-up.
Money periodSalary(Money monthlySalary, PayFrequency frequency);
// Nothing when no tax table covers the pay date.
std::optional<BuiltPayslip> build(const EmployeePay& employee, const RunPeriod& period);
} // namespace payslip_builder
