#pragma once
#include "Money.h"

#include <QDate>
#include <QString>
#include <functional>

// The leave rules of the Basic Conditions of Employment Act 75 of 1997, as data per leave type.
// Days are kept in hundredths (a half day is 50).
//  - Annual leave (s 20): 21 consecutive days a 12-month cycle from the start date, which is 15
//    working days on a five-day week and 18 on a six-day week (three weeks of the schedule); accrued
//    1,25 days a month on a five-day week, up front when the type says so, or by agreement one day
//    for every 17 days worked; what is carried over must be taken within 6 months of the cycle's end.
//  - Sick leave (s 22): a 36-month cycle with the days worked in 6 weeks (30 on a five-day week);
//    during the first 6 months one day for every 26 days worked, taken off the cycle's days.
//  - Family responsibility leave (s 27): 3 days a yearly cycle for employees with more than 4 months'
//    service who work at least 4 days a week; it lapses at the cycle's end.
//  - Parental leave: its own type, not accrued and never refused for its balance (UIF pays it).
// Working days are those of the employee's schedule, public holidays left out.
namespace leave_rules {
enum class Rule { Annual, Sick, Family, Parental, Custom };
Rule ruleFrom(const QString& text);
QString ruleText(Rule rule);
// The rule a type's code names (AL, SL, FRL, PL, …), else custom.
Rule ruleForCode(const QString& code);

// The days worked a week, Monday onwards (5: Monday to Friday; 6: to Saturday).
struct Schedule {
    int daysPerWeek = 5;
    bool works(QDate day) const { return day.dayOfWeek() <= daysPerWeek; }
};
int workingDays(QDate first, QDate last, const Schedule& schedule);

struct TypeRule {
    Rule rule = Rule::Custom;
    qint64 daysPerCycle = 0; // hundredths; 0 takes the Act's figure where it has one
    int cycleMonths = 12;
    QString accrual = "monthly"; // monthly, annual (up front), days_worked, none
    qint64 carryOverLimit = 0;   // hundredths
};

// Approved leave taken in a span, in hundredths of a day.
using UsedBetween = std::function<qint64(QDate from, QDate to)>;

struct Entitlement {
    QDate cycleStart, cycleEnd;
    qint64 allocated = 0, carriedForward = 0;
    bool eligible = true;
};
// The cycle that holds `asOf` and what it gives by then.
Entitlement entitlement(const TypeRule& type, QDate hired, const Schedule& schedule, QDate asOf,
                        const UsedBetween& used);

// A day's pay: monthly salary × 12 ÷ (52 × the days worked a week), for `days` hundredths of a day,
// half-up to the cent.
Money dayValue(Money monthlySalary, qint64 days, const Schedule& schedule);
// Hours of leave (hundredths) as hundredths of a day of the schedule (40 hours a week unless stated).
qint64 hoursToDays(qint64 hoursHundredths, const Schedule& schedule, qint64 hoursPerWeekHundredths = 0);
} // namespace leave_rules
