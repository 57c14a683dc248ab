// What the overtime, commission and leave screens work out on the device: the overtime estimate
// (16 000 ÷ 160 × 2 × 1,5 = 300; 3 h at 120 = 360 whatever the salary), approval and locking,
// the bulk-approval texts, and the leave request's body and range.
#include "Money.h"
#include "payroll/leave/LeaveRequestRules.h"
#include "payroll/leave/VariablePayRules.h"

#include <QtTest>

using namespace variable_pay_rules;
using namespace leave_request_rules;

class LeaveScreenRulesTest : public QObject {
    Q_OBJECT
private slots:
    void overtimeValue_data() {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<qint64>("salary");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("multiplier") << QJsonObject{{"hours", 2},
                                                   {"rate_mode", "multiplier"},
                                                   {"rate_value", 1.5}}
                                    << qint64(1600000) << qint64(30000);
        QTest::newRow("fixed, salary ignored")
            << QJsonObject{{"hours", 3}, {"rate_mode", "fixed"}, {"rate_value", 120}} << qint64(999900)
            << qint64(36000);
        QTest::newRow("anything but fixed is a multiplier")
            << QJsonObject{{"hours", "0.25"}, {"rate_mode", "odd"}, {"rate_value", "2"}} << qint64(1600000)
            << qint64(5000);
        QTest::newRow("unreadable is zero")
            << QJsonObject{{"hours", "abc"}, {"rate_value", 1.5}} << qint64(1600000) << qint64(0);
    }
    void overtimeValue() {
        QFETCH(QJsonObject, entry);
        QFETCH(qint64, salary);
        QFETCH(qint64, cents);
        QCOMPARE(variable_pay_rules::overtimeValue(entry, Money::fromCents(salary)).cents(), cents);
    }

    void approvalAndLocking_data() {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("selectable");
        QTest::newRow("pending") << QJsonObject{{"approved", false}} << "Pending" << true;
        QTest::newRow("approved as 1") << QJsonObject{{"approved", 1}} << "Approved" << false;
        QTest::newRow("approved by status") << QJsonObject{{"status", "approved"}} << "Approved" << false;
        QTest::newRow("locked") << QJsonObject{{"approved", true}, {"payroll_run_id", 7}} << "Processed"
                                << false;
        QTest::newRow("locked, never approved") << QJsonObject{{"payroll_run_id", 7}} << "Processed" << false;
    }
    void approvalAndLocking() {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, status);
        QFETCH(bool, selectable);
        QCOMPARE(statusText(entry), status);
        QCOMPARE(isSelectable(entry), selectable);
    }

    void bulkTexts() {
        QCOMPARE(bulkOutcome("overtime", 1, 0), "1 overtime entry was approved successfully");
        QCOMPARE(bulkOutcome("commissions", 4, 0), "4 commission entries were approved successfully");
        QCOMPARE(bulkOutcome("overtime", 4, 1), "1 items failed during bulk approval");
        QCOMPARE(bulkOutcome("overtime", 1, 1), "1 item failed during bulk approval");
    }

    void requestBody_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QJsonValue>("totalDays");
        QTest::addColumn<QJsonValue>("totalAmount");
        QTest::newRow("1st to 5th") << QDate(2026, 5, 1) << QDate(2026, 5, 5) << "day"
                                    << "" << QJsonValue(5) << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("end before start")
            << QDate(2026, 5, 5) << QDate(2026, 5, 1) << "day"
            << "" << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("hours without a total")
            << QDate(2026, 5, 1) << QDate(2026, 5, 1) << "hour"
            << "" << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("half a day typed") << QDate(2026, 5, 1) << QDate(2026, 5, 1) << "day"
                                          << "0,5" << QJsonValue(QJsonValue::Undefined) << QJsonValue(0.5);
    }
    void requestBody() {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, unit);
        QFETCH(QString, total);
        QFETCH(QJsonValue, totalDays);
        QFETCH(QJsonValue, totalAmount);
        const QJsonObject body = leave_request_rules::requestBody(start, end, unit, total, 3);
        QCOMPARE(body.value("total_days"), totalDays);
        QCOMPARE(body.value("total_amount"), totalAmount);
        QCOMPARE(body.value("leave_type_id").toInt(), 3);
    }

    void typesAndActions() {
        QCOMPARE(typeChoice({{"name", "Unpaid"}, {"code", "unpaid"}}), "Unpaid (unpaid) [unpaid]");
        QCOMPARE(typeChoice({{"name", "Study"}, {"is_active", false}}), "Study [paid] [inactive]");
        QCOMPARE(actionsFor("approved"), QStringList{"Cancel"});
        QCOMPARE(actionsFor("cancelled"), QStringList{});
        QCOMPARE(actionsFor("pending"), (QStringList{"Approve", "Reject", "Cancel"}));
        QVERIFY(inRange({{"start_date", "2026-05-30"}, {"end_date", "2026-06-02"}}, QDate(2026, 6, 1),
                        QDate(2026, 6, 30)));
        QVERIFY(!inRange({{"start_date", "2026-05-01"}}, QDate(2026, 6, 1), QDate(2026, 6, 30)));
        QVERIFY(inRange({{"start_date", "garbled"}}, QDate(2026, 6, 1), QDate(2026, 6, 30)));
    }
};

QTEST_GUILESS_MAIN(LeaveScreenRulesTest)
#include "test_leave_screen_rules.moc"
