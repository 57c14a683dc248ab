// One payslip worked out from an employee and a period: overtime and commission lines, the
// period's share of salary, the statutory lines, and totals that are the sums of their lines.
#include "payroll/runs/PayslipBuilder.h"

#include <QTest>

namespace {
Decimal dec(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}

qint64 R(qint64 rand) {
    return rand * 100;
}

EmployeePay employee(qint64 monthlyCents) {
    EmployeePay e;
    e.name = "Thandi Nkosi";
    e.monthlySalary = Money::fromCents(monthlyCents);
    e.birthDate = QDate(1986, 5, 4);
    return e;
}

const RunPeriod june{QDate(2026, 6, 1), QDate(2026, 6, 30), QDate(2026, 6, 25), false};

qint64 sum(const BuiltPayslip& s, const QString& section) {
    qint64 total = 0;
    for (const SlipLine& l : s.lines)
        if (l.section == section) total += l.amount.cents();
    return total;
}
} // namespace

class PayslipBuilderTest : public QObject {
    Q_OBJECT
private slots:
    void overtimeValue_data() {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<qint64>("cents");
        // R 32 000 a month is R 200 an hour over 160 hours.
        QTest::newRow("multiplier") << "3" << false << "1.5" << R(900);
        QTest::newRow("quarter hours") << "2.25" << false << "2" << R(900);
        QTest::newRow("fixed per hour") << "4" << true << "185.50" << R(742);
        QTest::newRow("rounded half-up") << "0.25" << true << "0.10" << qint64(3); // 2,5 c
        QTest::newRow("no hours") << "0" << false << "1.5" << qint64(0);
    }
    void overtimeValue() {
        QFETCH(QString, hours);
        QFETCH(bool, fixed);
        QFETCH(QString, rate);
        QFETCH(qint64, cents);
        OvertimeEntry o{1, QDate(2026, 6, 3), *Decimal::parse(hours), fixed, *Decimal::parse(rate), ""};
        QCOMPARE(payslip_builder::overtimeValue(o, Money::fromCents(R(32'000))).cents(), cents);
    }

    void periodSalary_data() {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("monthly") << int(PayFrequency::Monthly) << R(13'000);
        QTest::newRow("weekly") << int(PayFrequency::Weekly) << qint64(300'000);
        QTest::newRow("fortnightly") << int(PayFrequency::Fortnightly) << qint64(600'000);
        QTest::newRow("quarterly") << int(PayFrequency::Quarterly) << R(39'000);
    }
    void periodSalary() {
        QFETCH(int, frequency);
        QFETCH(qint64, cents);
        QCOMPARE(payslip_builder::periodSalary(Money::fromCents(R(13'000)), PayFrequency(frequency)).cents(),
                 cents);
    }

    void linesAddUpToTotals() {
        EmployeePay e = employee(R(32'000));
        e.overtime = {{1, QDate(2026, 6, 3), dec("3"), false, dec("1.5"), "Stock take"},
                      {2, QDate(2026, 6, 17), dec("2.5"), true, dec("250"), ""}};
        e.commissions = {{3, QDate(2026, 6, 20), Money::fromCents(R(4'000)), "Sandton deal"}};
        RunPeriod period = june;
        period.sdlRegistered = true;
        const auto s = payslip_builder::build(e, period);
        QVERIFY(s);
        QCOMPARE(s->overtime.cents(), R(900 + 625));
        QCOMPARE(s->overtimeHours.plain(), QString("5.5"));
        QCOMPARE(s->commission.cents(), R(4'000));
        QCOMPARE(s->gross.cents(), R(32'000 + 1'525 + 4'000));
        QCOMPARE(s->gross.cents(), sum(*s, "earning"));
        QCOMPARE(s->totalDeductions.cents(), sum(*s, "deduction"));
        QCOMPARE(s->totalDeductions.cents(), s->figures.paye.cents() + s->figures.uifEmployee.cents());
        QCOMPARE(s->net.cents(), s->gross.cents() - s->totalDeductions.cents());
        QCOMPARE(s->employerTotal.cents(), s->figures.uifEmployer.cents() + s->figures.sdl.cents());
        QCOMPARE(s->figures.sdl.cents(), R(375) + 25);            // 1 % of R 37 525
        QCOMPARE(s->figures.uifEmployee.cents(), qint64(17'712)); // at the ceiling
        QCOMPARE(s->lines.size(), 1 + 2 + 1 + 2 + 2);
        QCOMPARE(s->lines[1].name, QString("Overtime 3 Jun 2026: 3 h at × 1.5"));
        QCOMPARE(s->lines[3].name, QString("Commission: Sandton deal"));
    }

    void sdlOnlyWhenBothSayItApplies() {
        EmployeePay e = employee(R(17'500));
        RunPeriod period = june;
        QCOMPARE(payslip_builder::build(e, period)->figures.sdl.cents(), 0);
        period.sdlRegistered = true;
        QCOMPARE(payslip_builder::build(e, period)->figures.sdl.cents(), R(175));
        e.sdlApplicable = false;
        QCOMPARE(payslip_builder::build(e, period)->figures.sdl.cents(), 0);
    }

    void noTaxTableNoPayslip() {
        RunPeriod old = june;
        old.payDate = QDate(2019, 6, 25);
        QVERIFY(!payslip_builder::build(employee(R(10'000)), old));
    }
};

QTEST_APPLESS_MAIN(PayslipBuilderTest)
#include "test_payslip_builder.moc"
