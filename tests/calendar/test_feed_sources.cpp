// Day-long entries another module adds to the feed (task due dates, approved leave): only the
// sources chosen are asked, and each entry is written as a date running to the day after its last.
#include "calendar/CalendarIcs.h"
#include "calendar/FeedSources.h"

#include <QJsonArray>
#include <QtTest>
#include <libical/ical.h>

class FeedSourcesTest : public QObject {
    Q_OBJECT

private slots:
    void chosenSourcesOnly() {
        feed_sources::add("leave", [](qint64 user, const QDate&, const QDate&) {
            return QList<calendar_ics::DayEntry>{{QStringLiteral("leave-%1@norvy").arg(user), "Annual leave",
                                                  QDate(2031, 4, 7), QDate(2031, 4, 11), "Approved"}};
        });
        feed_sources::add("tasks", [](qint64, const QDate&, const QDate&) {
            return QList<calendar_ics::DayEntry>{
                {"task-9@norvy", "Due: VAT return", QDate(2031, 4, 25), QDate(2031, 4, 25), {}}};
        });
        QCOMPARE(feed_sources::collect(7, {"leave"}, {}, {}).size(), 1);
        QCOMPARE(feed_sources::collect(7, {}, {}, {}).size(), 0);
        QCOMPARE(feed_sources::collect(7, {"payslips"}, {}, {}).size(), 0); // nobody added it

        const QByteArray ics = calendar_ics::write("Norvy planner", {}, {},
                                                   feed_sources::collect(7, {"leave", "tasks"}, {}, {}));
        icalcomponent* cal = icalparser_parse_string(ics.constData());
        QVERIFY(cal);
        QStringList seen;
        for (icalcomponent* e = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT))
            seen << QStringLiteral("%1 %2-%3")
                        .arg(icalcomponent_get_summary(e),
                             icaltime_as_ical_string(icalcomponent_get_dtstart(e)),
                             icaltime_as_ical_string(icalcomponent_get_dtend(e)));
        icalcomponent_free(cal);
        QCOMPARE(seen, (QStringList{"Annual leave 20310407-20310412", "Due: VAT return 20310425-20310426"}));
    }
};

QTEST_GUILESS_MAIN(FeedSourcesTest)
#include "test_feed_sources.moc"
