// The notifications screen against the real service: the business feed with its counts, a row
// marked read, all marked read ("All caught up"), a row opening what it is about, and the bell
// following on the next screen.
#include "AnsweredQuote.h"
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/AppWindow.h"
#include "frame/Header.h"
#include "frame/SignedInFrame.h"
#include "nav/Router.h"
#include "notifications/NotificationChoicesDialog.h"
#include "notifications/NotificationsScreen.h"
#include "ui/RecordListView.h"

#include <QComboBox>
#include <QDate>
#include <QJsonArray>
#include <QTabBar>
#include <QUrlQuery>
#include <QtTest>

using namespace steps;

class NotificationsScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject owner;
    QString token;
    qint64 pid = 0, client = 0;

    qint64 answeredQuote() { return ::answeredQuote(server, token, pid, client); }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        owner = server.registerUser("owner@mthembu.co.za", "Str0ng!pass", "Sizwe", "Mthembu");
        token = tokenOf(owner);
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        client = addClient(server, token, pid, "Thandi", "Mokoena", "Mokoena Bakery");
    }

    void readMarksCountDownToAllCaughtUp() {
        answeredQuote();
        const qint64 newest = answeredQuote();
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/notifications");
        QVERIFY(app.waitSettled());
        auto* s = screen<NotificationsScreen>(app);
        QVERIFY(waitFor([&] { return s->list()->records().size() == 2; }));
        QCOMPARE(s->summaryText(), "2 notifications • 2 unread");
        QCOMPARE(s->findChild<QTabBar*>("readTabs")->tabText(1), "Unread (2)");
        QVERIFY(waitFor([&] { return app.window().frame()->header()->badgeText() == "2"; }));
        save(s, "notifications");

        emit s->list()->actionTriggered(0, s->list()->record(0));
        QVERIFY(waitFor([&] { return s->summaryText() == "2 notifications • 1 unread"; }));
        s->findChild<QTabBar*>("readTabs")->setCurrentIndex(2);
        QVERIFY(waitFor([&] { return s->list()->records().size() == 1; }));
        s->markAllRead();
        QVERIFY(waitFor([&] { return s->summaryText() == "2 notifications • All caught up"; }));

        // A row opens what it is about; the bell follows on the next screen.
        s->findChild<QTabBar*>("readTabs")->setCurrentIndex(0);
        QVERIFY(waitFor([&] { return s->list()->records().size() == 2; }));
        emit s->list()->activated(s->list()->record(0));
        QVERIFY(app.waitSettled());
        QCOMPARE(app.path(), QStringLiteral("/quote/%1").arg(newest));
        QVERIFY(waitFor([&] { return app.window().frame()->header()->badgeText().isEmpty(); }));
    }

    void aMemberChoosesWhatArrives() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/notifications");
        QVERIFY(app.waitSettled());
        NotificationChoicesDialog* d = screen<NotificationsScreen>(app)->openChoices();
        auto* quotes = d->findChild<QComboBox*>("choice-quote_answered");
        QVERIFY(waitFor([&] { return quotes->isEnabled(); }));
        QCOMPARE(quotes->currentData().toString(), "program_and_email"); // the portfolio's default
        d->choose("quote_answered", "off");
        d->save();
        QVERIFY(waitFor([&] {
            return server
                .call("GET", QStringLiteral("/portfolios/%1/notifications/preferences").arg(pid), {}, token)
                .raw.contains("\"quote_answered\":{\"delivery\":\"off\"");
        }));
    }

    void theTaskFeedIsEmptyWithoutTasks() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/notifications");
        QVERIFY(app.waitSettled());
        auto* s = screen<NotificationsScreen>(app);
        s->setFeed(1);
        QVERIFY(waitFor([&] { return s->list()->stateText().contains("No notifications"); }));
    }

    void aFailedLoadShowsTheError() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        server.stop();
        app.open("/notifications");
        QVERIFY(app.waitSettled());
        auto* s = screen<NotificationsScreen>(app);
        QVERIFY(waitFor([&] { return s->list()->hasFailed(); }));
        QCOMPARE(s->summaryText(), "—");
    }
};

QTEST_MAIN(NotificationsScreensTest)
#include "test_notifications_screens.moc"
