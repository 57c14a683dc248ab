#include "PayslipBuilder.h"

#include "payroll/tax/Rounding.h"

namespace {
__int128 pow10(int n) {
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

Decimal addHours(Decimal a, Decimal b) {
    const int decimals = std::max(a.decimals, b.decimals);
    return {qint64(a.units * pow10(decimals - a.decimals) + b.units * pow10(decimals - b.decimals)),
            decimals};
}

qint64 sumOf(const QList<SlipLine>& lines, const QString& section) {
    qint64 total = 0;
    for (const SlipLine& l : lines)
        if (l.section == section) total += l.amount.cents();
    return total;
}
} // namespace

namespace payslip_builder {
bool isRetirementFund(const QString& meaning) {
    return meaning == "pension" || meaning == "retirement_annuity" || meaning == "provident_fund";
}

Money overtimeValue(const OvertimeEntry& entry, Money monthlySalary) {
    const __int128 scale = pow10(entry.hours.decimals + entry.rate.decimals);
    const __int128 product = __int128(entry.hours.units) * entry.rate.units;
    if (product <= 0) return {};
    if (entry.fixedRate) return Money::fromCents(divideHalfUp(product * 100, scale));
    return Money::fromCents(divideHalfUp(product * std::max<qint64>(0, monthlySalary.cents()), scale * 160));
}

Money periodSalary(Money monthlySalary, PayFrequency frequency) {
    return Money::fromCents(
        divideHalfUp(__int128(std::max<qint64>(0, monthlySalary.cents())) * 12, periodsPerYear(frequency)));
}

std::optional<BuiltPayslip> build(const EmployeePay& employee, const RunPeriod& period) {
    BuiltPayslip slip;
    slip.basic = periodSalary(employee.monthlySalary, employee.frequency);
    slip.lines.append({"earning", "basic", "Basic Salary", slip.basic});
    qint64 overtime = 0, commission = 0;
    for (const OvertimeEntry& o : employee.overtime) {
        const Money value = overtimeValue(o, employee.monthlySalary);
        overtime += value.cents();
        slip.overtimeHours = addHours(slip.overtimeHours, o.hours);
        const QString rate =
            o.fixedRate ? Money::fromCents(divideHalfUp(__int128(o.rate.units) * 100, pow10(o.rate.decimals)))
                              .display()
                        : "× " + o.rate.plain();
        slip.lines.append({"earning", "overtime",
                           QStringLiteral("Overtime %1: %2 h at %3")
                               .arg(o.date.toString("d MMM yyyy"), o.hours.plain(), rate),
                           value});
    }
    for (const CommissionEntry& c : employee.commissions) {
        commission += c.amount.cents();
        slip.lines.append(
            {"earning", "commission",
             c.description.isEmpty() ? QStringLiteral("Commission") : "Commission: " + c.description,
             c.amount});
    }
    // Configured lines are worth a month; a period of another length takes its share.
    auto periodShare = [&employee](Money monthly) { return periodSalary(monthly, employee.frequency); };
    qint64 allowances = 0, taxableAllowances = 0;
    for (const ConfiguredLine& a : employee.allowances) {
        const Money value = periodShare(a.monthly);
        allowances += value.cents();
        taxableAllowances += divideHalfUp(__int128(value.cents()) * a.taxableShare, 10'000);
        slip.lines.append({"earning", "allowance", a.name, value});
    }
    if (employee.bonus.cents() > 0)
        slip.lines.append({"earning", "bonus",
                           employee.bonusDescription.isEmpty() ? QStringLiteral("Bonus")
                                                               : "Bonus: " + employee.bonusDescription,
                           employee.bonus});
    slip.irregular = employee.bonus;
    slip.overtime = Money::fromCents(overtime);
    slip.commission = Money::fromCents(commission);
    slip.allowances = Money::fromCents(allowances);

    PayInput in;
    in.frequency = employee.frequency;
    in.payDate = period.payDate;
    // Unpaid leave is pay not earned: it lowers the remuneration PAYE and UIF are worked out on.
    slip.leaveDeduction = Money::fromCents(std::min(employee.unpaidLeave.cents(), slip.basic.cents()));
    in.remuneration = Money::fromCents(slip.basic.cents() - slip.leaveDeduction.cents() + overtime +
                                       commission + taxableAllowances);
    in.commission = slip.commission;
    in.irregular = employee.bonus;
    in.birthDate = employee.birthDate;
    in.idNumber = employee.idNumber;
    in.hoursPerWeek = employee.hoursPerWeek;
    in.uifContributor = employee.uifContributor;
    in.sdlApplies = period.sdlRegistered && employee.sdlApplicable;
    qint64 pension = 0, medical = 0, other = 0;
    QList<SlipLine> configured;
    for (const ConfiguredLine& d : employee.deductions) {
        const Money value = periodShare(d.monthly);
        (isRetirementFund(d.meaning)  ? pension
         : d.meaning == "medical_aid" ? medical
                                      : other) += value.cents();
        configured.append(
            {"deduction", d.meaning.isEmpty() ? QStringLiteral("deduction") : d.meaning, d.name, value});
    }
    in.retirementContribution = Money::fromCents(pension);
    // The credit follows a medical-scheme contribution on the payslip, for the members the employee
    // records (the main member alone when none are recorded).
    in.medicalMembers = medical > 0 ? employee.medicalMembers.value_or(1) : 0;
    slip.pension = Money::fromCents(pension);
    slip.medicalAid = Money::fromCents(medical);
    slip.otherDeductions = Money::fromCents(other);
    const std::optional<PayFigures> figures = pay::calculate(in);
    if (!figures) return std::nullopt;
    slip.figures = *figures;

    slip.lines.append({"deduction", "paye", "PAYE", figures->paye});
    slip.lines.append({"deduction", "uif", "UIF", figures->uifEmployee});
    slip.lines += configured;
    if (slip.leaveDeduction.cents() > 0)
        slip.lines.append({"deduction", "unpaid_leave",
                           QStringLiteral("Unpaid leave: %1 day%2")
                               .arg(Decimal{employee.unpaidLeaveDays, 2}.plain().replace('.', ','),
                                    employee.unpaidLeaveDays == 100 ? "" : "s"),
                           slip.leaveDeduction});
    slip.lines.append({"employer", "uif_employer", "UIF (employer)", figures->uifEmployer});
    if (in.sdlApplies) slip.lines.append({"employer", "sdl", "SDL", figures->sdl});
    for (const ConfiguredLine& c : employee.contributions)
        slip.lines.append({"employer", "contribution", c.name, periodShare(c.monthly)});

    slip.gross = Money::fromCents(sumOf(slip.lines, "earning"));
    slip.totalDeductions = Money::fromCents(sumOf(slip.lines, "deduction"));
    slip.net = Money::fromCents(slip.gross.cents() - slip.totalDeductions.cents());
    slip.employerTotal = Money::fromCents(sumOf(slip.lines, "employer"));
    return slip;
}
} // namespace payslip_builder
