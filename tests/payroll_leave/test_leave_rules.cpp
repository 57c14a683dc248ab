// The leave rules against the Basic Conditions of Employment Act's own figures: annual leave of
// 15 working days a cycle on a five-day week (18 on six) accrued 1,25 days a month, up front or one
// day per 17 worked; sick leave of 30 days a 36-month cycle with one day per 26 worked in the first
// six months; family responsibility leave after four months for those working four days or more;
// carry-over taken within six months; public holidays by the Public Holidays Act.
#include "payroll/leave/LeaveRules.h"
#include "payroll/leave/PublicHolidays.h"

#include <QtTest>

using namespace leave_rules;

namespace {
QDate d(const char* iso) {
    return QDate::fromString(iso, Qt::ISODate);
}
const UsedBetween none = [](QDate, QDate) { return qint64(0); };
} // namespace

class LeaveRulesTest : public QObject {
    Q_OBJECT
private slots:
    void publicHolidays_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("holiday");
        QTest::newRow("Good Friday 2026") << d("2026-04-03") << true;
        QTest::newRow("Family Day 2026") << d("2026-04-06") << true;
        QTest::newRow("Women's Day on a Sunday gives the Monday") << d("2026-08-10") << true;
        QTest::newRow("the Tuesday after it is not") << d("2026-08-11") << false;
        QTest::newRow("declared: Christmas 2022 on a Sunday") << d("2022-12-27") << true;
        QTest::newRow("declared: elections 2024") << d("2024-05-29") << true;
        QTest::newRow("Day of Goodwill 2027 on a Sunday") << d("2027-12-27") << true;
        QTest::newRow("an ordinary Monday") << d("2026-03-02") << false;
    }
    void publicHolidays() {
        QFETCH(QDate, day);
        QFETCH(bool, holiday);
        QCOMPARE(public_holidays::isHoliday(day), holiday);
    }

    void holidaysOfAYear() {
        const auto year = public_holidays::of(2026);
        QCOMPARE(year.size(), 13); // twelve of the Act, and Women's Day moved off a Sunday
        QCOMPARE(year.first().name, QString("New Year's Day"));
        QVERIFY(std::is_sorted(year.begin(), year.end(), [](auto& a, auto& b) { return a.day < b.day; }));
    }

    void workingDays_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("daysPerWeek");
        QTest::addColumn<int>("days");
        QTest::newRow("a week") << d("2026-03-02") << d("2026-03-06") << 5 << 5;
        QTest::newRow("Easter inside: Good Friday and Family Day out")
            << d("2026-04-01") << d("2026-04-10") << 5 << 6;
        QTest::newRow("a weekend only") << d("2026-03-07") << d("2026-03-08") << 5 << 0;
        QTest::newRow("six-day week counts Saturday") << d("2026-03-02") << d("2026-03-08") << 6 << 6;
        QTest::newRow("a holiday on a Saturday stays a Saturday")
            << d("2026-01-01") << d("2026-01-09") << 5 << 6;
    }
    void workingDays() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, daysPerWeek);
        QFETCH(int, days);
        QCOMPARE(leave_rules::workingDays(first, last, {daysPerWeek}), days);
    }

    void annualAccrual_data() {
        QTest::addColumn<QString>("accrual");
        QTest::addColumn<int>("daysPerWeek");
        QTest::addColumn<QDate>("asOf");
        QTest::addColumn<qint64>("allocated");
        QTest::addColumn<QDate>("cycleStart");
        // Started on 1 March 2026.
        QTest::newRow("first day") << "monthly" << 5 << d("2026-03-01") << qint64(0) << d("2026-03-01");
        QTest::newRow("one month: 1,25")
            << "monthly" << 5 << d("2026-03-31") << qint64(125) << d("2026-03-01");
        QTest::newRow("three months: 3,75")
            << "monthly" << 5 << d("2026-06-15") << qint64(375) << d("2026-03-01");
        QTest::newRow("the year: 15") << "monthly" << 5 << d("2027-02-28") << qint64(1500) << d("2026-03-01");
        QTest::newRow("next cycle starts over")
            << "monthly" << 5 << d("2027-03-01") << qint64(0) << d("2027-03-01");
        QTest::newRow("six-day week: 1,5 a month")
            << "monthly" << 6 << d("2026-03-31") << qint64(150) << d("2026-03-01");
        QTest::newRow("six-day week: 18 a year")
            << "monthly" << 6 << d("2027-02-28") << qint64(1800) << d("2026-03-01");
        QTest::newRow("up front") << "annual" << 5 << d("2026-03-01") << qint64(1500) << d("2026-03-01");
        // 2 March to 8 April 2026: 26 working days (Human Rights Day on a Saturday, Easter out): 1 day.
        QTest::newRow("one day per 17 worked")
            << "days_worked" << 5 << d("2026-04-08") << qint64(100) << d("2026-03-01");
    }
    void annualAccrual() {
        QFETCH(QString, accrual);
        QFETCH(int, daysPerWeek);
        QFETCH(QDate, asOf);
        QFETCH(qint64, allocated);
        QFETCH(QDate, cycleStart);
        const Entitlement e =
            entitlement({Rule::Annual, 0, 12, accrual, 0}, d("2026-03-01"), {daysPerWeek}, asOf, none);
        QCOMPARE(e.allocated, allocated);
        QCOMPARE(e.cycleStart, cycleStart);
    }

    void moreThanTheActWhenTheTypeSaysSo() {
        const Entitlement e =
            entitlement({Rule::Annual, 2100, 12, "monthly", 0}, d("2026-03-01"), {5}, d("2027-02-28"), none);
        QCOMPARE(e.allocated, qint64(2100));
        const Entitlement low =
            entitlement({Rule::Annual, 1000, 12, "annual", 0}, d("2026-03-01"), {5}, d("2026-03-01"), none);
        QCOMPARE(low.allocated, qint64(1500)); // never below the Act
    }

    void sickLeave_data() {
        QTest::addColumn<QDate>("asOf");
        QTest::addColumn<qint64>("allocated");
        QTest::addColumn<QDate>("cycleStart");
        // Started mid-year, on 15 July 2026: 33 working days to 31 August (Women's Day moved to 10 August).
        QTest::newRow("first weeks: one day per 26 worked")
            << d("2026-08-31") << qint64(100) << d("2026-07-15");
        QTest::newRow("under 26 days worked: none") << d("2026-08-05") << qint64(0) << d("2026-07-15");
        QTest::newRow("six months done: the cycle's 30")
            << d("2027-01-15") << qint64(3000) << d("2026-07-15");
        QTest::newRow("last day of the 36 months") << d("2029-07-14") << qint64(3000) << d("2026-07-15");
        QTest::newRow("next 36-month cycle") << d("2029-07-15") << qint64(3000) << d("2029-07-15");
    }
    void sickLeave() {
        QFETCH(QDate, asOf);
        QFETCH(qint64, allocated);
        QFETCH(QDate, cycleStart);
        const Entitlement e = entitlement({Rule::Sick, 0, 36, "annual", 0}, d("2026-07-15"), {5}, asOf, none);
        QCOMPARE(e.allocated, allocated);
        QCOMPARE(e.cycleStart, cycleStart);
        QCOMPARE(e.cycleEnd, cycleStart.addMonths(36).addDays(-1));
    }

    void sickLeaveSixDayWeek() {
        const Entitlement e =
            entitlement({Rule::Sick, 0, 36, "annual", 0}, d("2026-01-05"), {6}, d("2026-12-01"), none);
        QCOMPARE(e.allocated, qint64(3600));
    }

    void familyResponsibility_data() {
        QTest::addColumn<QDate>("asOf");
        QTest::addColumn<int>("daysPerWeek");
        QTest::addColumn<bool>("eligible");
        QTest::addColumn<qint64>("allocated");
        // Started on 1 March 2026.
        QTest::newRow("four months exactly: not yet") << d("2026-07-01") << 5 << false << qint64(0);
        QTest::newRow("more than four months") << d("2026-07-02") << 5 << true << qint64(300);
        QTest::newRow("four days a week") << d("2026-09-01") << 4 << true << qint64(300);
        QTest::newRow("three days a week: none") << d("2026-09-01") << 3 << false << qint64(0);
    }
    void familyResponsibility() {
        QFETCH(QDate, asOf);
        QFETCH(int, daysPerWeek);
        QFETCH(bool, eligible);
        QFETCH(qint64, allocated);
        const Entitlement e =
            entitlement({Rule::Family, 0, 12, "annual", 0}, d("2026-03-01"), {daysPerWeek}, asOf, none);
        QCOMPARE(e.eligible, eligible);
        QCOMPARE(e.allocated, allocated);
        QCOMPARE(e.carriedForward, qint64(0));
    }

    void carryOverLapsesSixMonthsAfterTheCycle() {
        // Started 1 March 2025; 10 of 15 days taken in the first cycle, 2 in the first months of the next.
        const UsedBetween used = [](QDate from, QDate) {
            return from == QDate(2025, 3, 1) ? qint64(1000) : from == QDate(2026, 3, 1) ? qint64(200) : 0;
        };
        const TypeRule annual{Rule::Annual, 0, 12, "monthly", 400};
        QCOMPARE(entitlement(annual, d("2025-03-01"), {5}, d("2026-04-01"), used).carriedForward,
                 qint64(400));
        QCOMPARE(entitlement(annual, d("2025-03-01"), {5}, d("2026-09-01"), used).carriedForward,
                 qint64(200));
        const TypeRule noCarry{Rule::Annual, 0, 12, "monthly", 0};
        QCOMPARE(entitlement(noCarry, d("2025-03-01"), {5}, d("2026-04-01"), used).carriedForward, qint64(0));
    }

    void dayValue_data() {
        QTest::addColumn<qint64>("salary");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<int>("daysPerWeek");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("two days of R 21 670") << qint64(2167000) << qint64(200) << 5 << qint64(200031);
        QTest::newRow("a half day") << qint64(2167000) << qint64(50) << 5 << qint64(50008);
        QTest::newRow("six-day week") << qint64(2600000) << qint64(100) << 6 << qint64(100000);
        QTest::newRow("nothing") << qint64(2167000) << qint64(0) << 5 << qint64(0);
    }
    void dayValue() {
        QFETCH(qint64, salary);
        QFETCH(qint64, days);
        QFETCH(int, daysPerWeek);
        QFETCH(qint64, cents);
        QCOMPARE(leave_rules::dayValue(Money::fromCents(salary), days, {daysPerWeek}).cents(), cents);
    }

    void rulesFromCodes() {
        QCOMPARE(ruleForCode("al"), Rule::Annual);
        QCOMPARE(ruleForCode("SL"), Rule::Sick);
        QCOMPARE(ruleForCode("FRL"), Rule::Family);
        QCOMPARE(ruleForCode("PL"), Rule::Parental);
        QCOMPARE(ruleForCode("STUDY"), Rule::Custom);
        QCOMPARE(hoursToDays(400, {5}), qint64(50)); // 4 hours of an 8-hour day
    }
};

QTEST_GUILESS_MAIN(LeaveRulesTest)
#include "test_leave_rules.moc"
