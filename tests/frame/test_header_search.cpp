// The header's search and bell against the real service: a text typed in the header opens an
// invoice, a client and a task; a service that stopped under the search shows the failure and
// "Retry", not "no results"; the bell's count falls as notifications are read.
#include "../notifications/AnsweredQuote.h"
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/AppWindow.h"
#include "frame/GlobalSearch.h"
#include "frame/Header.h"
#include "frame/SignedInFrame.h"
#include "nav/Router.h"

#include <QDate>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

using namespace steps;

class HeaderSearchTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject owner;
    QString token;
    qint64 pid = 0, client = 0, invoice = 0, task = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    static Header* header(AppHarness& app) { return app.window().frame()->header(); }
    static void search(AppHarness& app, const QString& text) {
        auto* input = header(app)->findChild<QLineEdit*>("global-search-input");
        QVERIFY(input);
        input->setFocus();
        input->clear();
        QTest::keyClicks(input, text);
    }
    // Types the text, waits for the hits and opens the one with that title.
    static void open(AppHarness& app, const QString& text, const QString& title) {
        search(app, text);
        GlobalSearch* s = header(app)->search();
        QVERIFY(waitFor([&] { return !s->hits().isEmpty(); }));
        int row = -1;
        for (int i = 0; i < s->hits().size(); ++i)
            if (s->hits()[i].title == title) row = i;
        QVERIFY2(row >= 0, qPrintable(title));
        s->choose(row);
        QVERIFY(app.waitSettled());
        QVERIFY(!s->isOpen());
    }
    qint64 answeredQuote() { return ::answeredQuote(server, token, pid, client); }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        owner = server.registerUser("owner@mthembu.co.za", "Str0ng!pass", "Sizwe", "Mthembu");
        token = tokenOf(owner);
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        client = addClient(server, token, pid, "Thandi", "Mokoena", "Mokoena Bakery");
        invoice = server
                      .call("POST", path("/invoices"),
                            {{"client_id", client},
                             {"invoice_number", "INV-77001"},
                             {"status", "sent"},
                             {"issue_date", QDate::currentDate().toString(Qt::ISODate)},
                             {"tax_rate", 15},
                             {"items", QJsonArray{QJsonObject{{"description", "Geyser service"},
                                                              {"quantity", 1},
                                                              {"unit_price", "1000"}}}}},
                            token)
                      .record("invoice")
                      .value("id")
                      .toInteger();
        task = server.call("POST", path("/tasks"), {{"title", "Order geyser valves"}}, token)
                   .record("task")
                   .value("id")
                   .toInteger();
        QVERIFY(client && invoice && task);
    }

    void aTextTypedInTheHeaderOpensAnInvoiceAClientAndATask() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/dashboard");
        QVERIFY(app.waitSettled());
        open(app, "inv-77001", "INV-77001");
        QCOMPARE(app.path(), QStringLiteral("/invoice/%1").arg(invoice));
        open(app, "mokoena", "Mokoena Bakery");
        QCOMPARE(app.path(), QStringLiteral("/clients/%1").arg(client));
        open(app, "geyser valves", "Order geyser valves");
        QCOMPARE(app.window().context().router->current().toString(),
                 QStringLiteral("/tasks?task=%1").arg(task));
        // Nothing found says so, with the text.
        search(app, "zzqx");
        GlobalSearch* s = header(app)->search();
        QVERIFY(waitFor([&] { return s->stateText().startsWith("No results found for"); }));
        QVERIFY(s->stateText().contains("zzqx"));
        QTest::keyClick(header(app)->findChild<QLineEdit*>("global-search-input"), Qt::Key_Escape);
        QVERIFY(!s->isOpen());
    }

    void theBellsCountFallsAsNotificationsAreRead() {
        answeredQuote();
        answeredQuote();
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/dashboard");
        QVERIFY(app.waitSettled());
        QVERIFY(waitFor([&] { return header(app)->badgeText() == "2"; }));
        const auto list = server.call("GET", path("/notifications"), {}, token);
        const qint64 first = list.body.value("data")
                                 .toObject()
                                 .value("notifications")
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value("id")
                                 .toInteger();
        QCOMPARE(
            server.call("POST", path(QStringLiteral("/notifications/%1/mark-read").arg(first)), {}, token)
                .status,
            200);
        app.window().context().router->navigate("/clients");
        QVERIFY(waitFor([&] { return header(app)->badgeText() == "1"; }));
        QCOMPARE(server.call("POST", path("/notifications/mark-all-read"), {}, token).status, 200);
        app.window().context().router->navigate("/dashboard");
        QVERIFY(waitFor([&] { return header(app)->badgeText().isEmpty(); }));
    }

    // Last: it stops the service.
    void aStoppedServiceShowsTheFailureNotNoResults() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/dashboard");
        QVERIFY(app.waitSettled());
        server.stop();
        search(app, "mokoena");
        GlobalSearch* s = header(app)->search();
        QVERIFY(waitFor([&] { return !s->stateText().isEmpty() && s->stateText() != "Searching..."; }));
        QVERIFY2(!s->stateText().startsWith("No results"), qPrintable(s->stateText()));
        auto* retry = app.window().findChild<QPushButton*>("searchRetry");
        QVERIFY(retry && retry->isVisible());
    }
};

QTEST_MAIN(HeaderSearchTest)
#include "test_header_search.moc"
