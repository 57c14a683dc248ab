// What the planner works out without widgets: the hours the week shows, the month's blank cells,
// moving an event, the calendar links and the copied text, each as a table of cases.
#include "calendar/PlannerRules.h"

#include <QUrlQuery>
#include <QtTest>

using Events = QJsonArray;

class PlannerRulesTest : public QObject {
    Q_OBJECT
    static QJsonObject at(const QString& start, const QString& end = {}, bool allDay = false) {
        QJsonObject e{{"title", "Site visit"}, {"start_datetime", start}, {"all_day", allDay}};
        if (!end.isEmpty()) e.insert("end_datetime", end);
        return e;
    }

private slots:
    void shownHours_data() {
        QTest::addColumn<Events>("events");
        QTest::addColumn<bool>("allTimes");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("no timed events: 8 AM to 6 PM")
            << Events{at("2031-03-10T00:00:00", {}, true)} << false << 8 << 18;
        QTest::newRow("09:30 and 15:00-17:00")
            << Events{at("2031-03-10T09:30:00"), at("2031-03-11T15:00:00", "2031-03-11T17:00:00")} << false
            << 8 << 18;
        QTest::newRow("start hour when no end") << Events{at("2031-03-10T20:15:00")} << false << 19 << 21;
        QTest::newRow("held within the day")
            << Events{at("2031-03-10T00:30:00", "2031-03-10T23:30:00")} << false << 0 << 23;
        QTest::newRow("all times") << Events{at("2031-03-10T09:30:00")} << true << 0 << 23;
    }
    void shownHours() {
        QFETCH(Events, events);
        QFETCH(bool, allTimes);
        QFETCH(int, from);
        QFETCH(int, to);
        QCOMPARE(planner::shownHours(events, allTimes), qMakePair(from, to));
    }

    void labelsAndGrid() {
        QCOMPARE(planner::hourLabel(0), "12 AM");
        QCOMPARE(planner::hourLabel(9), "9 AM");
        QCOMPARE(planner::hourLabel(12), "12 PM");
        QCOMPARE(planner::hourLabel(18), "6 PM");
        QCOMPARE(planner::leadingBlanks(QDate(2031, 1, 15)), 3); // 1 January 2031 is a Wednesday
        QCOMPARE(planner::weekOf(QDate(2031, 3, 12)), qMakePair(QDate(2031, 3, 9), QDate(2031, 3, 15)));
        QCOMPARE(planner::weekTitle(QDate(2031, 3, 12)), "Mar 9 - Mar 15, 2031");
        QCOMPARE(planner::monthTitle(QDate(2031, 3, 12)), "March 2031");
        // An all-day event shows on its day only: its end is the next day's midnight.
        const QJsonObject vat = at("2031-03-12T00:00:00", "2031-03-13T00:00:00", true);
        QVERIFY(planner::occursOn(vat, QDate(2031, 3, 12)));
        QVERIFY(!planner::occursOn(vat, QDate(2031, 3, 13)));
    }

    void moving() {
        // 14:00-15:30 on Monday dropped on Thursday (its 9 AM cell) is Thursday 14:00-15:30.
        QJsonObject e = at("2031-03-10T14:00:00", "2031-03-10T15:30:00");
        e.insert("reminder_enabled", true);
        e.insert("reminder_minutes_before", QJsonArray{15});
        const QJsonObject body = planner::movedBody(e, QDate(2031, 3, 13));
        QCOMPARE(body.value("start_datetime").toString(), "2031-03-13 14:00:00");
        QCOMPARE(body.value("end_datetime").toString(), "2031-03-13 15:30:00");
        QCOMPARE(body.value("priority").toString(), "medium");
        QCOMPARE(body.value("visibility").toString(), "private");
        QCOMPARE(body.value("color").toString(), "#3b82f6");
        QCOMPARE(body.value("reminder_enabled").toInt(), 1);
        QCOMPARE(body.value("timezone").toString(), "Africa/Johannesburg");
    }

    void movingARepeatingEvent() {
        // The Wednesday occurrence of a series first on Monday 10 March, dragged to Thursday: the
        // series moves a day, from Tuesday 11 March.
        QJsonObject e = at("2031-03-12T08:15:00", "2031-03-12T08:30:00");
        e.insert("series_start_datetime", "2031-03-10T08:15:00");
        e.insert("recurrence", QJsonObject{{"frequency", "weekly"}});
        const QJsonObject body = planner::movedBody(e, QDate(2031, 3, 13));
        QCOMPARE(body.value("start_datetime").toString(), "2031-03-11 08:15:00");
        QCOMPARE(body.value("end_datetime").toString(), "2031-03-11 08:30:00");
        QCOMPARE(body.value("recurrence").toObject().value("frequency").toString(), "weekly");
    }

    void links() {
        // 09:00 in Johannesburg is 07:00 in universal time; no end: an hour later.
        QJsonObject e = at("2031-03-10T09:00:00");
        e.insert("description", "Bring the quote");
        e.insert("location", "Bree Street, Cape Town");
        const QUrlQuery google(planner::googleLink(e));
        QCOMPARE(planner::googleLink(e).path(), "/calendar/render");
        QCOMPARE(google.queryItemValue("action"), "TEMPLATE");
        QCOMPARE(google.queryItemValue("dates"), "20310310T070000Z/20310310T080000Z");
        QCOMPARE(google.queryItemValue("location", QUrl::FullyDecoded), "Bree Street, Cape Town");
        const QUrlQuery outlook(planner::outlookLink(e));
        QCOMPARE(planner::outlookLink(e).path(), "/calendar/0/deeplink/compose");
        QCOMPARE(outlook.queryItemValue("rru"), "addevent");
        QCOMPARE(outlook.queryItemValue("startdt", QUrl::FullyDecoded), "2031-03-10T07:00:00.000Z");
        QCOMPARE(outlook.queryItemValue("enddt", QUrl::FullyDecoded), "2031-03-10T08:00:00.000Z");
        // A plus, an ampersand or a percent sign in a text reaches the calendar as typed.
        e.insert("title", "C++ & R&D review, 100% booked");
        QCOMPARE(QUrlQuery(planner::googleLink(e)).queryItemValue("text", QUrl::FullyDecoded),
                 "C++ & R&D review, 100% booked");
        QVERIFY(!planner::googleLink(e).toString(QUrl::FullyEncoded).contains("C++"));
        QCOMPARE(QUrlQuery(planner::outlookLink(e)).queryItemValue("subject", QUrl::FullyDecoded),
                 "C++ & R&D review, 100% booked");
        e.insert("title", "Site visit");
        QCOMPARE(planner::copyText(e),
                 "Site visit\n\nDate: Monday, March 10, 2031\nTime: 9:00 AM\nLocation: Bree "
                 "Street, Cape Town\n\nDescription:\nBring the quote");
    }

    void bodyLeavesOutEmptyTexts() {
        const QJsonObject body = planner::eventBody({{"title", "  Stand-up "},
                                                     {"start_datetime", "2031-03-10T08:15"},
                                                     {"description", ""},
                                                     {"reminder_enabled", false},
                                                     {"reminder_minutes_before", QJsonArray{15}}},
                                                    7, 3);
        QCOMPARE(body.value("title").toString(), "Stand-up");
        QVERIFY(!body.contains("description"));
        QVERIFY(!body.contains("reminder_minutes_before"));
        QCOMPARE(body.value("portfolio_id").toInteger(), 3);
        QCOMPARE(body.value("timezone").toString(), "Africa/Johannesburg");
    }
};

QTEST_GUILESS_MAIN(PlannerRulesTest)
#include "test_planner_rules.moc"
