// The planner driven as a user would against the real service: an event dragged to another
// day keeps its times, the month grid's "+2 more", the view kept in the local store, a failed
// load with "Retry", and the screen at two widths in both themes.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "calendar/PlannerRules.h"
#include "calendar/PlannerScreen.h"
#include "core/LocalStore.h"
#include "nav/Router.h"
#include "ui/Notices.h"
#include "ui/StateView.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

class PlannerScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token;
    // This week's Monday and Thursday, where the screen opens.
    const QDate monday = planner::weekOf(QDate::currentDate()).first.addDays(1);

    static PlannerScreen* shown(AppHarness& app) { return steps::screen<PlannerScreen>(app); }
    qint64 event(const QString& title, const QDate& day, const QString& from, const QString& to = {}) {
        QJsonObject body{{"title", title},
                         {"start_datetime", day.toString("yyyy-MM-dd") + "T" + from},
                         {"location", "Bree Street, Cape Town"}};
        if (!to.isEmpty()) body.insert("end_datetime", day.toString("yyyy-MM-dd") + "T" + to);
        return server.call("POST", "/calendar/events", body, token)
            .body.value("data")
            .toObject()
            .value("event")
            .toObject()
            .value("id")
            .toInteger();
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("planner-screens@example.co.za");
        token = me.value("tokens").toObject().value("access_token").toString();
    }

    void dragKeepsTheTimes() {
        const qint64 id = event("Client meeting", monday, "14:00", "15:30");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/calendar");
        QVERIFY(app.waitSettled());
        PlannerScreen* s = nullptr;
        QTRY_VERIFY((s = shown(app)) && s->isReady());
        QTRY_COMPARE(s->events().size(), 1);
        const QJsonObject e = s->events().first().toObject();
        const QDate thursday = monday.addDays(3);
        QVERIFY(s->grid()->cell(thursday, 9) || s->grid()->cell(thursday, 14));
        s->grid()->dropOn(e, thursday); // what a drop on Thursday's 9 AM cell does
        QTRY_VERIFY(app.window().context().notices->statusTexts().join("|").contains("Event moved to"));
        const QJsonObject stored =
            server.call("GET", QStringLiteral("/calendar/events/%1").arg(id), {}, token)
                .body.value("data")
                .toObject()
                .value("event")
                .toObject();
        QCOMPARE(stored.value("start_datetime").toString(), thursday.toString("yyyy-MM-dd") + "T14:00:00");
        QCOMPARE(stored.value("end_datetime").toString(), thursday.toString("yyyy-MM-dd") + "T15:30:00");
        QCOMPARE(stored.value("location").toString(), "Bree Street, Cape Town");
    }

    void monthShowsThreeAndMore() {
        const QDate day = QDate::currentDate().addDays(QDate::currentDate().day() > 20 ? -5 : 5);
        for (int i = 0; i < 5; ++i)
            event(QStringLiteral("Call %1").arg(i + 1), day,
                  QStringLiteral("%1:00").arg(9 + i, 2, 10, QChar('0')));
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/calendar");
        QVERIFY(app.waitSettled());
        PlannerScreen* s = nullptr;
        QTRY_VERIFY((s = shown(app)) && s->isReady());
        s->setView("month");
        QTRY_VERIFY(s->grid()->cell(day));
        QTRY_VERIFY(s->grid()->cell(day)->findChild<QLabel*>("moreEvents"));
        QCOMPARE(s->grid()->cell(day)->findChild<QLabel*>("moreEvents")->text(), "+2 more");
        QCOMPARE(w.context().store->value("calendar_view_mode"), "month");
        s->setView("week");
        QCOMPARE(w.context().store->value("calendar_view_mode"), "week");
    }

    void feedAddressAndChoices() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/calendar");
        QVERIFY(app.waitSettled());
        w.findChild<QPushButton*>("feedAddress")->click();
        QDialog* d = nullptr;
        QTRY_VERIFY((d = w.findChild<QDialog*>("feedDialog")));
        auto* tasks = d->findChild<QCheckBox*>("feed_include_tasks");
        QTRY_VERIFY(tasks->isEnabled());
        tasks->setChecked(true);
        steps::buttonWithText(d, "Make New Address")->click();
        auto* url = d->findChild<QLineEdit*>("feedUrl");
        QTRY_VERIFY(url->text().contains("/v1/public/calendar-feed.ics?token="));
        QTRY_VERIFY(server.call("GET", "/calendar/settings", {}, token)
                        .body.value("data")
                        .toObject()
                        .value("settings")
                        .toObject()
                        .value("feed_include_tasks")
                        .toBool());
        d->close();
    }

    void looks_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void looks() {
        QFETCH(QString, theme);
        event("Team lunch " + theme, monday.addDays(2), "12:30", "13:30");
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(me);
        AppWindow& w = app.open("/calendar");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        PlannerScreen* s = nullptr;
        QTRY_VERIFY((s = shown(app)) && s->isReady());
        s->selectDay(monday.addDays(3));
        steps::save(&w, "planner-week-1366-" + theme);
        s->setView("month");
        QTRY_VERIFY(!s->events().isEmpty());
        QVERIFY(!s->sidePanel()->isHidden());
        steps::save(&w, "planner-month-1366-" + theme);
        w.resize(700, 768);
        steps::save(&w, "planner-month-700-" + theme);
        s->setView("week");
        steps::save(&w, "planner-week-700-" + theme);
        w.resize(1366, 768);
        s->openEvent(s->events().first().toObject());
        QTest::qWait(400);
        if (auto* d = w.findChild<QDialog*>("eventDialog")) {
            steps::save(d, "planner-event-dialog-" + theme);
            d->close();
        }
    }

    void failedLoadShowsRetry() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/calendar");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        const int port = QUrl(server.baseUrl()).port();
        server.stop();
        w.context().router->navigate("/calendar?again=1");
        QVERIFY(app.waitSettled(40000));
        PlannerScreen* s = nullptr;
        QTRY_VERIFY((s = shown(app)) && s->isReady());
        auto* state = s->findChild<StateView*>();
        QTRY_VERIFY(state->isError());
        // Nothing was read: no free day and no empty "Upcoming" are told.
        QVERIFY(s->sidePanel()->isHidden());
        QCOMPARE(s->findChild<QPushButton*>("timeFilter")->text(), "Events Only");
        steps::save(&w, "planner-error");
        QVERIFY(server.start({"--port", QString::number(port)}));
        QTest::mouseClick(state->findChild<QPushButton*>("retry"), Qt::LeftButton);
        QTRY_VERIFY(!s->events().isEmpty());
        QVERIFY(!s->sidePanel()->isHidden());
    }
};

QTEST_MAIN(PlannerScreensTest)
#include "test_planner_screens.moc"
