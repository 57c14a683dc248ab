// What the getting-started and automation screens read: the set-up check's answer in its several
// shapes, the ordinal day, relative dates and the actor list's labels.
#include "payroll/automation/AutomationRules.h"
#include "service/Reply.h"

#include <QJsonArray>
#include <QtTest>

using namespace automation_rules;

namespace {
Reply answered(const QJsonObject& body) {
    Reply r;
    r.ok = true;
    r.status = 200;
    r.raw = body;
    return r;
}
} // namespace

class AutomationRulesTest : public QObject {
    Q_OBJECT
private slots:
    void setupCheck_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("objects with only a field")
            << QJsonObject{{"data",
                            QJsonObject{{"missing_items", QJsonArray{QJsonObject{{"field", "tax_number"}},
                                                                     QJsonObject{{"field", "bank"}}}}}}}
            << "attention"
            << "2 setup items need attention." << QStringList{"tax_number", "bank"};
        QTest::newRow("three lists, duplicates once")
            << QJsonObject{{"data",
                            QJsonObject{{"missing", QJsonArray{"No pay day", 4}},
                                        {"items", QJsonArray{QJsonObject{{"label", "No pay day"}}}},
                                        {"missing_items", QJsonArray{QJsonObject{{"message", "No SDL"}}}}}}}
            << "attention"
            << "2 setup items need attention." << QStringList{"No SDL", "No pay day"};
        QTest::newRow("ok passes") << QJsonObject{{"data", QJsonObject{{"status", "OK"}}}} << "ready"
                                   << "Payroll setup check passed." << QStringList{};
        QTest::newRow("one item, its own summary")
            << QJsonObject{{"message",
                            QJsonObject{{"summary", "Almost there"}, {"missing", QJsonArray{"SDL"}}}}}
            << "attention"
            << "Almost there" << QStringList{"SDL"};
        QTest::newRow("state warning, nothing listed")
            << QJsonObject{{"data", QJsonObject{{"state", "warning"}}}} << "attention"
            << "Payroll setup check passed." << QStringList{};
        QTest::newRow("nothing said") << QJsonObject{{"data", QJsonObject{}}} << "unknown"
                                      << "Payroll setup check passed." << QStringList{};
    }
    void setupCheck() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, status);
        QFETCH(QString, summary);
        QFETCH(QStringList, missing);
        const SetupCheck c = automation_rules::setupCheck(answered(body));
        QVERIFY(c.supported);
        QCOMPARE(c.status, status);
        QCOMPARE(c.summary, summary);
        QCOMPARE(c.missingItems, missing);
    }

    void failedCheckIsChecklistMode() {
        Reply r;
        r.status = 404;
        const SetupCheck c = automation_rules::setupCheck(r);
        QVERIFY(!c.supported);
        QCOMPARE(c.status, "unknown");
        QVERIFY(c.missingItems.isEmpty());
        QCOMPARE(c.summary, "Use the steps below to confirm payroll is ready before processing a live run.");
    }

    void ordinal_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("shown");
        for (const auto& [d, s] : QList<QPair<QString, QString>>{{"1", "1st"},
                                                                 {"2", "2nd"},
                                                                 {"3", "3rd"},
                                                                 {"4", "4th"},
                                                                 {"11", "11th"},
                                                                 {"12", "12th"},
                                                                 {"13", "13th"},
                                                                 {"21", "21st"},
                                                                 {"22", "22nd"},
                                                                 {"23", "23rd"},
                                                                 {"31", "31st"}})
            QTest::newRow(qPrintable(d)) << d << s + " day of each month";
        QTest::newRow("empty") << ""
                               << "—";
        QTest::newRow("not a number") << "late"
                                      << "late";
    }
    void ordinal() {
        QFETCH(QString, day);
        QFETCH(QString, shown);
        QCOMPARE(ordinalDay(day), shown);
    }

    void relative() {
        const QDate today(2026, 12, 24);
        QCOMPARE(relativeDate("2026-12-24", today), "Today, Thursday, 24 December 2026");
        QCOMPARE(relativeDate("2026-12-25", today), "Tomorrow, Friday, 25 December 2026");
        QCOMPARE(relativeDate("2026-12-23", today), "Yesterday, Wednesday, 23 December 2026");
        QCOMPARE(relativeDate("2027-01-31", today), "Sunday, 31 January 2027");
        QCOMPARE(relativeDate("soon", today), "soon");
        QCOMPARE(relativeDate("", today), "—");
        QVERIFY(relativeTime(QDateTime(today, QTime(8, 5)).toUTC().toString(Qt::ISODate), today)
                    .endsWith(" at 08:05"));
    }

    void actors() {
        QCOMPARE(
            actorLabel({{"first_name", "Lerato"}, {"last_name", "Mokoena"}, {"portfolio_role", "owner"}}),
            "Lerato Mokoena (owner)");
        QCOMPARE(actorLabel({{"email", "a@karoo.co.za"}, {"role", "admin"}}), "a@karoo.co.za (admin)");
        QCOMPARE(actorLabel({{"id", 7}}), "User 7 (member)");
        QVERIFY(isActorRole("Administrator"));
        QVERIFY(!isActorRole("editor"));
        QCOMPARE(roleOf({{"global_role", "member"}}), "member");
    }
};

QTEST_MAIN(AutomationRulesTest)
#include "test_payroll_automation_rules.moc"
