#include "LeaveRules.h"

#include "PublicHolidays.h"
#include "payroll/tax/Rounding.h"

#include <algorithm>

namespace leave_rules {
namespace {
// Whole months from `start` completed by `asOf`: month k ends the day before start + k months.
int completedMonths(QDate start, QDate asOf, int most) {
    int k = 0;
    while (k < most && start.addMonths(k + 1).addDays(-1) <= asOf)
        ++k;
    return k;
}

// The Act's days a cycle for a schedule, where it sets them.
qint64 statutory(Rule rule, const Schedule& s) {
    switch (rule) {
    case Rule::Annual:
        return 3 * s.daysPerWeek * 100LL;
    case Rule::Sick:
        return 6 * s.daysPerWeek * 100LL;
    case Rule::Family:
        return 300;
    default:
        return 0;
    }
}

// What a whole cycle gives, by its accrual, counted up to `asOf`.
qint64 accrued(const TypeRule& t, qint64 perCycle, QDate cycleStart, QDate asOf, const Schedule& s) {
    if (t.accrual == "monthly")
        return perCycle * completedMonths(cycleStart, asOf, t.cycleMonths) / t.cycleMonths;
    if (t.accrual == "days_worked") return workingDays(cycleStart, asOf, s) / 17 * 100;
    return perCycle;
}
} // namespace

Rule ruleFrom(const QString& text) {
    const QString t = text.trimmed().toLower();
    return t == "annual"     ? Rule::Annual
           : t == "sick"     ? Rule::Sick
           : t == "family"   ? Rule::Family
           : t == "parental" ? Rule::Parental
                             : Rule::Custom;
}

QString ruleText(Rule rule) {
    switch (rule) {
    case Rule::Annual:
        return "annual";
    case Rule::Sick:
        return "sick";
    case Rule::Family:
        return "family";
    case Rule::Parental:
        return "parental";
    default:
        return "custom";
    }
}

Rule ruleForCode(const QString& code) {
    const QString c = code.trimmed().toUpper();
    if (c == "AL" || c == "ANNUAL") return Rule::Annual;
    if (c == "SL" || c == "SICK") return Rule::Sick;
    if (c == "FRL" || c == "FR" || c == "FAMILY") return Rule::Family;
    if (c == "PL" || c == "PAR" || c == "PARENTAL" || c == "ML" || c == "MAT") return Rule::Parental;
    return Rule::Custom;
}

int workingDays(QDate first, QDate last, const Schedule& schedule) {
    int n = 0;
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1))
        if (schedule.works(d) && !public_holidays::isHoliday(d)) ++n;
    return n;
}

Entitlement entitlement(const TypeRule& t, QDate hired, const Schedule& s, QDate asOf,
                        const UsedBetween& used) {
    Entitlement e;
    const int months = t.rule == Rule::Sick ? 36 : t.rule == Rule::Custom ? std::max(1, t.cycleMonths) : 12;
    TypeRule rule = t;
    rule.cycleMonths = months;
    if (!hired.isValid() || asOf < hired) {
        e.cycleStart = hired;
        e.cycleEnd = hired.addMonths(months).addDays(-1);
        e.eligible = false;
        return e;
    }
    int cycles = 0;
    while (hired.addMonths((cycles + 1) * months) <= asOf)
        ++cycles;
    e.cycleStart = hired.addMonths(cycles * months);
    e.cycleEnd = hired.addMonths((cycles + 1) * months).addDays(-1);
    const qint64 perCycle = std::max(t.daysPerCycle, statutory(t.rule, s));

    switch (t.rule) {
    case Rule::Sick:
        // The first six months give a day for every 26 days worked; the cycle's days after that.
        if (cycles == 0 && asOf < hired.addMonths(6))
            e.allocated = workingDays(hired, asOf, s) / 26 * 100;
        else
            e.allocated = perCycle;
        return e;
    case Rule::Family:
        e.eligible = asOf > hired.addMonths(4) && s.daysPerWeek >= 4;
        e.allocated = e.eligible ? perCycle : 0;
        return e;
    case Rule::Parental:
        e.allocated = perCycle;
        return e;
    case Rule::Annual:
    case Rule::Custom:
        break;
    }
    e.allocated = accrued(rule, perCycle, e.cycleStart, asOf, s);
    if (cycles == 0 || t.carryOverLimit <= 0) return e;
    const QDate previous = hired.addMonths((cycles - 1) * months);
    const qint64 unused = accrued(rule, perCycle, previous, e.cycleStart.addDays(-1), s) -
                          used(previous, e.cycleStart.addDays(-1));
    e.carriedForward = std::clamp<qint64>(unused, 0, t.carryOverLimit);
    // Annual leave carried over must be taken within six months of the cycle's end; after that
    // only what was taken of it stays counted.
    if (t.rule == Rule::Annual && asOf >= e.cycleStart.addMonths(6))
        e.carriedForward =
            std::min(e.carriedForward, used(e.cycleStart, e.cycleStart.addMonths(6).addDays(-1)));
    return e;
}

Money dayValue(Money monthlySalary, qint64 days, const Schedule& s) {
    if (days <= 0 || monthlySalary.cents() <= 0) return {};
    return Money::fromCents(
        divideHalfUp(__int128(monthlySalary.cents()) * 12 * days, __int128(52) * s.daysPerWeek * 100));
}

qint64 hoursToDays(qint64 hoursHundredths, const Schedule& s, qint64 hoursPerWeekHundredths) {
    const qint64 perWeek = hoursPerWeekHundredths > 0 ? hoursPerWeekHundredths : 4000;
    return divideHalfUp(__int128(std::max<qint64>(0, hoursHundredths)) * s.daysPerWeek * 100, perWeek);
}
} // namespace leave_rules
