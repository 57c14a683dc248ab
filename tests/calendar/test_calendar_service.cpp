// The planner over real HTTP: the event form's checks, all-day and repeating events with a
// skipped date, another user kept out, the .ics export and the private feed read back by libical
// (zone, dates, rule, skipped date, alarms), the feed's revocation, and reminders sent once at
// their time by two servers sharing the database, each pass handed its clock.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QProcess>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>
#include <libical/ical.h>
#include <thread>

class CalendarServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, otherToken;
    qint64 pid = 0;

    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    ServerFixture::Answer create(const QJsonObject& body) {
        return server.call("POST", "/calendar/events", body, token);
    }
    qint64 event(const QJsonObject& body) {
        const auto a = create(body);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("event").toObject().value("id").toInteger();
    }
    QJsonArray between(const QString& start, const QString& end) {
        return data(server.call("GET",
                                QStringLiteral("/calendar/events?start_date=%1&end_date=%2").arg(start, end),
                                {}, token))
            .value("events")
            .toArray();
    }
    // The VEVENT whose SUMMARY is `title`.
    static icalcomponent* find(icalcomponent* cal, const QString& title) {
        for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT))
            if (QString::fromUtf8(icalcomponent_get_summary(c)) == title) return c;
        return nullptr;
    }
    static QString tzidOf(icalcomponent* ev, icalproperty_kind kind) {
        icalproperty* p = icalcomponent_get_first_property(ev, kind);
        icalparameter* z = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
        return z ? QString::fromUtf8(icalparameter_get_tzid(z)) : QString();
    }
    int remindAt(const QString& instant) {
        QProcess p;
        p.setProcessEnvironment(server.process().processEnvironment());
        p.start(NORVY_SERVER_BIN, {"--database", server.databasePath(), "--remind-at", instant});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput()).section(' ', 0, 0).toInt();
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("planner@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        otherToken = server.registerUser("someone@example.co.za")
                         .value("tokens")
                         .toObject()
                         .value("access_token")
                         .toString();
    }

    void formChecks_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("title and start")
            << QJsonObject{{"title", "  "}} << QStringList{"start_datetime", "title"};
        QTest::newRow("unreadable times") << QJsonObject{{"title", "Site visit"},
                                                         {"start_datetime", "tomorrow"},
                                                         {"end_datetime", "2031-13-01T10:00"}}
                                          << QStringList{"end_datetime", "start_datetime"};
        QTest::newRow("end before start") << QJsonObject{{"title", "Site visit"},
                                                         {"start_datetime", "2031-03-10T10:00"},
                                                         {"end_datetime", "2031-03-10T09:00"}}
                                          << QStringList{"end_datetime"};
        QTest::newRow("choices") << QJsonObject{{"title", "X"},
                                                {"start_datetime", "2031-03-10T10:00"},
                                                {"color", "#000000"},
                                                {"reminder_minutes_before", QJsonArray{7}},
                                                {"timezone", "Mars/Olympus"}}
                                 << QStringList{"color", "reminder_minutes_before", "timezone"};
        QTest::newRow("a call link that is not a web address")
            << QJsonObject{{"title", "X"},
                           {"start_datetime", "2031-03-10T10:00"},
                           {"meeting_url", "javascript:alert(1)"}}
            << QStringList{"meeting_url"};
        QTest::newRow("repeating") << QJsonObject{{"title", "X"},
                                                  {"start_datetime", "2031-03-10T10:00"},
                                                  {"recurrence", QJsonObject{{"frequency", "hourly"}}}}
                                   << QStringList{"recurrence.frequency"};
        QTest::newRow("another's portfolio")
            << QJsonObject{{"title", "X"}, {"start_datetime", "2031-03-10T10:00"}, {"portfolio_id", 999}}
            << QStringList{};
    }
    void formChecks() {
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, refused);
        const auto a = create(body);
        QCOMPARE(a.status, refused.isEmpty() ? 404 : 422);
        QCOMPARE(a.body.value("errors").toObject().keys(), refused);
    }

    void allDayAndRepeating() {
        QVERIFY(event({{"title", "Quarterly VAT return"},
                       {"start_datetime", "2031-03-12T15:00"},
                       {"all_day", true},
                       {"portfolio_id", pid}}));
        QVERIFY(
            event({{"title", "Stand-up"},
                   {"start_datetime", "2031-03-10T08:15"},
                   {"end_datetime", "2031-03-10T08:30"},
                   {"recurrence",
                    QJsonObject{{"frequency", "weekly"}, {"by_day", QJsonArray{"WE", "MO"}}, {"count", 6}}},
                   {"recurrence_exceptions", QJsonArray{"2031-03-12"}}}));
        // Sunday 9 to Saturday 22 March: Mondays 10 and 17, Wednesdays 12 (skipped) and 19.
        const QJsonArray events = between("2031-03-09", "2031-03-22");
        QStringList seen;
        for (const QJsonValue& e : events)
            seen << e["title"].toString() + " " + e["start_datetime"].toString() + " " +
                        e["end_datetime"].toString();
        QCOMPARE(seen, (QStringList{"Stand-up 2031-03-10T08:15:00 2031-03-10T08:30:00",
                                    "Quarterly VAT return 2031-03-12T00:00:00 2031-03-13T00:00:00",
                                    "Stand-up 2031-03-17T08:15:00 2031-03-17T08:30:00",
                                    "Stand-up 2031-03-19T08:15:00 2031-03-19T08:30:00"}));
        QCOMPARE(events[0]["recurrence"].toObject().value("by_day").toArray(), (QJsonArray{"MO", "WE"}));
        // Six times from the 10th, one skipped: the 10th, 17th, 19th, 24th, 26th.
        QCOMPARE(between("2031-03-23", "2031-04-30").size(), 2);

        // Deleting one occurrence skips its date; the rest stay.
        const qint64 id = events[0]["id"].toInteger();
        QCOMPARE(server
                     .call("DELETE", QStringLiteral("/calendar/events/%1?occurrence=2031-03-17").arg(id), {},
                           token)
                     .status,
                 200);
        QCOMPARE(between("2031-03-09", "2031-03-22").size(), 3);
    }

    void othersKeptOut() {
        const qint64 id = event({{"title", "Private"}, {"start_datetime", "2031-03-11T12:00"}});
        for (const auto& [method, path] :
             QList<std::pair<QString, QString>>{{"GET", "/calendar/events/%1"},
                                                {"PUT", "/calendar/events/%1"},
                                                {"DELETE", "/calendar/events/%1"}})
            QCOMPARE(server.call(method, path.arg(id), {{"title", "Mine now"}}, otherToken).status, 404);
        QCOMPARE(data(server.call("GET", "/calendar/events?start_date=2031-03-09&end_date=2031-03-15", {},
                                  otherToken))
                     .value("events")
                     .toArray()
                     .size(),
                 0);
    }

    void exportAndFeedReadBack() {
        QVERIFY(event({{"title", "Client lunch"},
                       {"start_datetime", "2031-03-13T12:30"},
                       {"end_datetime", "2031-03-13T14:00"},
                       {"location", "Kloof Street, Cape Town"},
                       {"reminder_minutes_before", QJsonArray{30}},
                       {"attendees", QJsonArray{QJsonObject{{"email", "sipho@dlamini.co.za"},
                                                            {"name", "Sipho Dlamini"}}}}}));
        const auto file = server.callRaw("GET", "/calendar/export?start_date=2031-03-09&end_date=2031-03-31",
                                         {}, {}, token);
        QCOMPARE(file.status, 200);
        icalcomponent* cal = icalparser_parse_string(file.raw.constData());
        QVERIFY2(cal, file.raw.left(400).constData());
        icalcomponent* zone = icalcomponent_get_first_component(cal, ICAL_VTIMEZONE_COMPONENT);
        QVERIFY(zone);
        QCOMPARE(QString::fromUtf8(
                     icalproperty_get_tzid(icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY))),
                 "Africa/Johannesburg");

        icalcomponent* lunch = find(cal, "Client lunch");
        QVERIFY(lunch);
        QCOMPARE(tzidOf(lunch, ICAL_DTSTART_PROPERTY), "Africa/Johannesburg");
        QCOMPARE(QString(icaltime_as_ical_string(icalcomponent_get_dtstart(lunch))), "20310313T123000");
        // Read through the file's own zone, the start is 10:30 in universal time (UTC+2).
        icaltimezone* sast = icaltimezone_new();
        icaltimezone_set_component(sast, icalcomponent_new_clone(zone));
        QCOMPARE(qint64(icaltime_as_timet_with_zone(icalcomponent_get_dtstart(lunch), sast)),
                 QDateTime(QDate(2031, 3, 13), QTime(10, 30), Qt::UTC).toSecsSinceEpoch());
        icaltimezone_free(sast, 1);
        QCOMPARE(QString::fromUtf8(icalcomponent_get_location(lunch)), "Kloof Street, Cape Town");
        icalproperty* attendee = icalcomponent_get_first_property(lunch, ICAL_ATTENDEE_PROPERTY);
        QCOMPARE(QString::fromUtf8(icalproperty_get_attendee(attendee)), "mailto:sipho@dlamini.co.za");
        icalcomponent* alarm = icalcomponent_get_first_component(lunch, ICAL_VALARM_COMPONENT);
        QVERIFY(alarm);
        QCOMPARE(icaldurationtype_as_int(
                     icalproperty_get_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY))
                         .duration),
                 -30 * 60);

        icalcomponent* vat = find(cal, "Quarterly VAT return");
        QVERIFY(vat);
        QVERIFY(icalcomponent_get_dtstart(vat).is_date);
        QCOMPARE(QString(icaltime_as_ical_string(icalcomponent_get_dtstart(vat))), "20310312");
        QCOMPARE(QString(icaltime_as_ical_string(icalcomponent_get_dtend(vat))), "20310313");

        icalcomponent* standUp = find(cal, "Stand-up");
        QVERIFY(standUp);
        const icalrecurrencetype rule =
            icalproperty_get_rrule(icalcomponent_get_first_property(standUp, ICAL_RRULE_PROPERTY));
        QCOMPARE(rule.freq, ICAL_WEEKLY_RECURRENCE);
        QCOMPARE(rule.count, 6);
        QStringList exdates;
        for (icalproperty* p = icalcomponent_get_first_property(standUp, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(standUp, ICAL_EXDATE_PROPERTY))
            exdates << icaltime_as_ical_string(icalproperty_get_exdate(p));
        QCOMPARE(exdates, (QStringList{"20310312T081500", "20310317T081500"}));
        icalcomponent_free(cal);

        // The private feed: a secret address anyone holding it reads, until it is revoked.
        const auto made = server.call("POST", "/calendar/feed", {}, token);
        QCOMPARE(made.status, 201);
        const QUrl url(data(made).value("feed_url").toString());
        QCOMPARE(url.path(), "/v1/public/calendar-feed.ics");
        const QString address = url.path().mid(3) + "?" + url.query(QUrl::FullyEncoded); // below /v1
        const auto feed = server.callRaw("GET", address, {}, {});
        QCOMPARE(feed.status, 200);
        icalcomponent* subscribed = icalparser_parse_string(feed.raw.constData());
        QVERIFY(subscribed && find(subscribed, "Stand-up") && find(subscribed, "Quarterly VAT return"));
        icalcomponent_free(subscribed);
        QVERIFY(!server.databaseDump().contains(address.section('/', -1).chopped(4).toUtf8()));
        QCOMPARE(
            server.callRaw("GET", "/public/calendar-feed/not-a-real-token-at-all-here.ics", {}, {}).status,
            404);
        QCOMPARE(server.call("DELETE", "/calendar/feed", {}, token).status, 200);
        QCOMPARE(server.callRaw("GET", address, {}, {}).status, 404);
    }

    // An invited person answers for themselves once signed in with the invited address, and may
    // comment; nobody else can answer or read the event.
    void attendeesAnswer() {
        const qint64 id = event(
            {{"title", "Site meeting"},
             {"start_datetime", "2031-04-02T11:00"},
             {"attendees", QJsonArray{QJsonObject{{"email", "Kagiso@Molefe.co.za"}, {"name", "Kagiso"}}}}});
        const QString kagiso = server.registerUser("kagiso@molefe.co.za")
                                   .value("tokens")
                                   .toObject()
                                   .value("access_token")
                                   .toString();
        const QString path = QStringLiteral("/calendar/events/%1/attendees/response").arg(id);
        QCOMPARE(server.call("PUT", path, {{"response_status", "accepted"}}, kagiso).status, 200);
        QCOMPARE(server.call("PUT", path, {{"response_status", "maybe"}}, kagiso).status, 422);
        QCOMPARE(server.call("PUT", path, {{"response_status", "accepted"}}, otherToken).status, 404);
        QCOMPARE(server
                     .call("POST", QStringLiteral("/calendar/events/%1/comments").arg(id),
                           {{"comment", "I'll bring the plans"}}, kagiso)
                     .status,
                 201);
        QCOMPARE(server
                     .call("POST", QStringLiteral("/calendar/events/%1/comments").arg(id),
                           {{"comment", "Me too"}}, otherToken)
                     .status,
                 404);
        const QJsonObject e =
            data(server.call("GET", QStringLiteral("/calendar/events/%1").arg(id), {}, token))
                .value("event")
                .toObject();
        QCOMPARE(e.value("attendees").toArray().first()["email"].toString(), "kagiso@molefe.co.za");
        QCOMPARE(e.value("attendees").toArray().first()["response_status"].toString(), "accepted");
        QCOMPARE(e.value("comments").toArray().first()["body"].toString(), "I'll bring the plans");
    }

    // An event at 10:00 in Johannesburg (08:00 UTC) with reminders an hour and 15 minutes before,
    // for its owner and one attendee: two servers pass at once at each time, and each reminder
    // goes out once.
    void remindersOnce() {
        QVERIFY(event({{"title", "Board meeting"},
                       {"start_datetime", "2031-05-01T10:00"},
                       {"event_type", "meeting"},
                       {"reminder_minutes_before", QJsonArray{15, 60}},
                       {"attendees", QJsonArray{"lerato@mokoena.co.za"}}}));
        auto reminders = [&] {
            int n = 0;
            for (const QJsonValue& m : server.outbox())
                n += m["subject"].toString() == "Reminder: Board meeting";
            return n;
        };
        QCOMPARE(remindAt("2031-05-01T06:59:00Z"), 0);
        QCOMPARE(reminders(), 0);
        int sent = 0;
        std::thread other([&] { sent += remindAt("2031-05-01T07:05:00Z"); });
        sent += remindAt("2031-05-01T07:05:00Z");
        other.join();
        QCOMPARE(sent, 1);
        QCOMPARE(reminders(), 2); // the owner and the attendee
        QCOMPARE(remindAt("2031-05-01T07:46:00Z"), 1);
        QCOMPARE(remindAt("2031-05-01T07:50:00Z"), 0);
        QCOMPARE(remindAt("2031-05-01T08:30:00Z"), 0); // started: nothing more
        QCOMPARE(reminders(), 4);
        const QJsonArray mail = server.outbox();
        QVERIFY(mail.last()["body"].toString().contains(
            "When: Thursday 1 May 2031, 10:00 (Africa/Johannesburg)"));
    }
};

QTEST_GUILESS_MAIN(CalendarServiceTest)
#include "test_calendar_service.moc"
