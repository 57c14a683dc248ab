// What the payroll run screens decide on the device: status texts, tones and actions, which runs
// a date range shows, which entries still wait for approval, who is active, and the payslip
// figures shown when lines and totals disagree.
#include "payroll/runs/PayrollRunRules.h"

#include <QJsonArray>
#include <QTest>

using namespace payroll_run_rules;

class PayrollRunRulesTest : public QObject {
    Q_OBJECT
private slots:
    void statuses_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("draft") << "draft"
                               << "Draft"
                               << "muted" << QStringList{"Process", "Cancel"};
        QTest::newRow("processing") << "processing"
                                    << "Processing"
                                    << "warn" << QStringList{"Refresh"};
        QTest::newRow("pending") << " Pending "
                                 << "Pending"
                                 << "warn" << QStringList{"Review Payslips", "Approve", "Cancel"};
        QTest::newRow("approved") << "approved"
                                  << "Approved"
                                  << "good" << QStringList{"Mark Paid", "Reopen"};
        QTest::newRow("complete") << "COMPLETE"
                                  << "Complete"
                                  << "good" << QStringList{"Mark Paid", "Reopen"};
        QTest::newRow("paid") << "paid"
                              << "Paid"
                              << "good" << QStringList{};
        QTest::newRow("cancelled") << "cancelled"
                                   << "Cancelled"
                                   << "alarm" << QStringList{"Reopen"};
        QTest::newRow("other") << "on_hold-now"
                               << "On Hold Now"
                               << "muted" << QStringList{};
        QTest::newRow("empty") << ""
                               << "—"
                               << "muted" << QStringList{};
    }
    void statuses() {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QString, tone);
        QFETCH(QStringList, actions);
        QCOMPARE(statusLabel(status), label);
        QCOMPARE(statusTone(status), tone);
        QCOMPARE(actionsFor(status), actions);
    }

    void overlapsRange_data() {
        QTest::addColumn<QJsonObject>("run");
        QTest::addColumn<bool>("shown");
        QTest::newRow("period inside")
            << QJsonObject{{"pay_period_start", "2026-06-01"}, {"pay_period_end", "2026-06-30"}} << true;
        QTest::newRow("period before")
            << QJsonObject{{"pay_period_start", "2026-05-01"}, {"pay_period_end", "2026-05-31"}} << false;
        QTest::newRow("straddles the start")
            << QJsonObject{{"pay_period_start", "2026-05-20"}, {"pay_period_end", "2026-06-05"}} << true;
        QTest::newRow("no period, payment date in range")
            << QJsonObject{{"payment_date", "2026-06-25"}} << true;
        QTest::newRow("no period, payment date outside")
            << QJsonObject{{"payment_date", "2026-07-25"}} << false;
        QTest::newRow("unreadable date")
            << QJsonObject{{"pay_period_start", "soon"}, {"pay_period_end", "2026-01-01"}} << true;
        QTest::newRow("no dates at all") << QJsonObject{} << true;
    }
    void overlapsRange() {
        QFETCH(QJsonObject, run);
        QFETCH(bool, shown);
        QCOMPARE(overlaps(run, QDate(2026, 6, 1), QDate(2026, 6, 30)), shown);
        QVERIFY(overlaps(run, QDate(), QDate(2026, 6, 30))); // a missing bound shows every run
    }

    void unapprovedEntries_data() {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<bool>("waiting");
        QTest::newRow("pending") << QJsonObject{{"approved", false}} << true;
        QTest::newRow("approved true") << QJsonObject{{"approved", true}} << false;
        QTest::newRow("approved 1") << QJsonObject{{"approved", 1}} << false;
        QTest::newRow("status approved") << QJsonObject{{"status", "Approved"}} << false;
        QTest::newRow("status pending") << QJsonObject{{"status", "pending"}} << true;
        QTest::newRow("already in a run") << QJsonObject{{"approved", false}, {"payroll_run_id", 4}} << false;
    }
    void unapprovedEntries() {
        QFETCH(QJsonObject, entry);
        QFETCH(bool, waiting);
        QCOMPARE(isUnapproved(entry), waiting);
    }

    void entriesFromEveryShape() {
        const QJsonArray one{QJsonObject{{"id", 1}}};
        QCOMPARE(entriesOf({{"data", QJsonObject{{"items", one}}}}, "overtime"), one);
        QCOMPARE(entriesOf({{"data", QJsonObject{{"overtime", one}}}}, "overtime"), one);
        QCOMPARE(entriesOf({{"message", QJsonObject{{"commissions", one}}}}, "commissions"), one);
        QCOMPARE(entriesOf({{"data", one}}, "overtime"), one);
        QCOMPARE(entriesOf({{"items", one}}, "overtime"), one);
    }

    void employees() {
        QVERIFY(isActive({}));
        QVERIFY(isActive({{"status", "on_leave"}}));
        QVERIFY(!isActive({{"status", " Terminated"}}));
        QVERIFY(missingSalary({{"salary", 0}}));
        QVERIFY(missingSalary({{"salary", "abc"}}));
        QVERIFY(!missingSalary({{"basic_salary", "12 500,00"}}));
        QCOMPARE(employeeName({{"first_name", "Thandi"}, {"last_name", "Nkosi"}}), "Thandi Nkosi");
        QCOMPARE(employeeName({{"employee_id", "EMP-9"}}), "EMP-9");
        QCOMPARE(employeeName({}), "Employee");
        QCOMPARE(employeeKey({{"employee_id", "EMP-9"}, {"id", 4}}), "EMP-9");
        QCOMPARE(employeeKey({{"id", 4}}), "4");
    }

    void paidOnRunDateElseToday() {
        QCOMPARE(paidOn({{"payment_date", "2026-06-25"}}, QDate(2026, 7, 1)), "2026-06-25");
        QCOMPARE(paidOn({}, QDate(2026, 7, 1)), "2026-07-01");
    }

    void linesWinOverTheFlatTotal() {
        // A percent line on gross: 10 % of R 20 000; a fixed line R 500; the stored total says otherwise.
        const QJsonObject p{
            {"basic_salary", 18000},
            {"gross_salary", 20000},
            {"total_deductions", 9999},
            {"deductions",
             QJsonArray{
                 QJsonObject{{"name", "Pension"}, {"type", "percent"}, {"basis", "gross"}, {"value", 10}},
                 QJsonObject{{"name", "Loan"}, {"type", "fixed"}, {"amount", 500}}}}};
        const PayslipFigures f = payslipFigures(p);
        QCOMPARE(f.deductions[0].amount.cents(), 200'000);
        QCOMPARE(f.deductions[1].amount.cents(), 50'000);
        QCOMPARE(f.totalDeductions.cents(), 250'000);
        QCOMPARE(f.net.cents(), 1'750'000);
        // Without lines the flat figures count.
        const PayslipFigures flat =
            payslipFigures({{"gross_salary", 20000}, {"tax_deduction", 2000}, {"uif_deduction", 177.12}});
        QCOMPARE(flat.totalDeductions.cents(), 217'712);
        // A gross of 0 falls back on basic + allowances + overtime.
        QCOMPARE(payslipFigures({{"gross_salary", 0}, {"basic_salary", 100}, {"overtime_amount", "50,50"}})
                     .gross.cents(),
                 15'050);
        QCOMPARE(payslipFigures({{"totals", QJsonObject{{"gross", 10}, {"net", 7}}}, {"gross_salary", 99}})
                     .net.cents(),
                 700);
    }

    void periods() {
        QCOMPARE(periodText("2026-06-01", "2026-06-30"), "01–30 Jun 2026");
        QCOMPARE(periodText("2026-05-28", "2026-06-03"), "28 May 2026 — 03 Jun 2026");
    }

    void counts() {
        QCOMPARE(resultCount(1), "1 result");
        QCOMPARE(resultCount(0), "0 results");
        QCOMPARE(pageLine(2, 3, 42), "Page 2 of 3 • Total 42");
    }
};

QTEST_APPLESS_MAIN(PayrollRunRulesTest)
#include "test_payroll_run_rules.moc"
