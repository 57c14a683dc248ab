// The start screen against the real service: a new portfolio's honest zeros
// and empty feed, a portfolio with a year of South African trading, the
// completeness prompt leading to the portfolio's editor, the first-run tour,
// and a service that does not answer. With NORVY_SCREENSHOT_DIR set, saves the
// screen empty and full, light and dark, at 1366×768 and 1920×1080.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "dashboard/CompletenessPanel.h"
#include "dashboard/DashboardScreen.h"
#include "dashboard/InvoiceStatusPanel.h"
#include "dashboard/RevenueTrendPanel.h"
#include "dashboard/WelcomeTour.h"
#include "nav/Router.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

using namespace steps;

class DashboardScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject payload;
    QString token;
    qint64 pid = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    qint64 client(const QString& first, const QString& last, const QString& company) {
        return addClient(server, token, pid, first, last, company);
    }
    qint64 invoice(qint64 cid, const QString& status, int issued, int due, const QString& what, int quantity,
                   const QString& price) {
        return server
            .call("POST", path("/invoices"),
                  {{"client_id", cid},
                   {"status", status},
                   {"issue_date", day(issued)},
                   {"due_date", day(due)},
                   {"tax_rate", 15},
                   {"items", QJsonArray{QJsonObject{
                                 {"description", what}, {"quantity", quantity}, {"unit_price", price}}}}},
                  token)
            .body.value("data")
            .toObject()
            .value("invoice")
            .toObject()
            .value("id")
            .toInteger();
    }
    void pay(qint64 iid, const QString& amount, int when) {
        server.call("POST", path(QStringLiteral("/invoices/%1/record-payment").arg(iid)),
                    {{"amount", amount}, {"payment_date", day(when)}, {"payment_method", "eft"}}, token);
    }
    DashboardScreen* open(AppHarness& app, const QString& at, const QString& theme = "light",
                          QSize size = {1366, 768}) {
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        AppWindow& w = app.open(at);
        w.resize(size);
        if (!app.waitSettled()) return nullptr;
        return qobject_cast<DashboardScreen*>(w.host()->currentScreen());
    }
    void save(AppHarness& app, const QString& name) {
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (!dir.isEmpty()) QTest::qWait(300); // let the picture paint
        const QImage image = app.window().grab().toImage();
        QVERIFY(!image.isNull());
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        const QString theme = app.window().context().appearance->theme();
        QVERIFY(image.save(QDir(dir).filePath(
            QStringLiteral("%1-%2x%3-%4.png").arg(name).arg(image.width()).arg(image.height()).arg(theme))));
        // the whole page below the fold too, for review
        if (auto* area = app.window().host()->currentScreen()->findChild<QScrollArea*>())
            area->widget()->grab().save(QDir(dir).filePath(QStringLiteral("%1-%2x%3-%4-page.png")
                                                               .arg(name)
                                                               .arg(image.width())
                                                               .arg(image.height())
                                                               .arg(theme)));
    }
    void shoot(const QString& name) {
        for (const QString& theme : {QString("light"), QString("dark")})
            for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
                AppHarness app(server.baseUrl());
                QVERIFY(open(app, "/dashboard", theme, size));
                save(app, name);
            }
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        payload = server.registerUser("naledi@example.co.za", "Str0ng!pass", "Naledi", "Khumalo");
        token = payload.value("tokens").toObject().value("access_token").toString();
        pid = payload.value("portfolio").toObject().value("id").toInteger();
    }

    // Nothing yet: zeros that are true, an empty feed, and the prompt to complete the profile.
    void newPortfolio() {
        AppHarness app(server.baseUrl());
        DashboardScreen* s = open(app, "/");
        QVERIFY(s);
        QCOMPARE(s->card("Billed Total")->value(), QString("R\u00a00"));
        QCOMPARE(s->badge("Outstanding"), QString("0 Overdue"));
        QCOMPARE(s->card("Active Projects")->value(), QString("0"));
        QCOMPARE(s->activity()->stateText(), QString("No recent activity"));
        QCOMPARE(s->statusBadges(), (QStringList{"All Systems Operational", "0 Pending Invoices",
                                                 "0 Overdue Invoices", "0 Active Projects"}));
        QVERIFY(s->greeting().startsWith("Welcome Back, Naledi!"));
        QVERIFY(s->completeness()->isHidden()); // trading name, industry and e-mail came with the sign-up
        save(app, "dashboard-empty");

        // A portfolio without an e-mail asks to be completed, and the button opens its editor.
        const QJsonObject spaza =
            server.call("POST", "/portfolios", {{"name", "Soweto Spaza"}, {"industry", "Retail"}}, token)
                .body.value("data")
                .toObject()
                .value("portfolio")
                .toObject();
        QVERIFY(spaza.value("id").toInteger() > 0);
        app.window().context().session->switchPortfolio(spaza);
        QTRY_VERIFY(!s->completeness()->isHidden());
        QVERIFY(s->completeness()->missingShown().contains("Email"));
        QVERIFY(s->greeting().contains("Soweto Spaza"));
        save(app, "dashboard-complete-your-portfolio");
        s->completeness()->findChild<QPushButton*>("completePortfolio")->click();
        QCOMPARE(app.window().context().router->current().toString(),
                 QStringLiteral("/portfolios/%1?edit=true").arg(spaza.value("id").toInteger()));
        if (!qEnvironmentVariableIsEmpty("NORVY_SCREENSHOT_DIR")) shoot("dashboard-empty");
    }

    // A year of trading: the figures are the service's over every invoice.
    void tradingPortfolio() {
        const qint64 bakery = client("Thandi", "Mokoena", "Mokoena Bakery"),
                     solar = client("Pieter", "van der Merwe", "Karoo Solar (Pty) Ltd"),
                     roasters = client("Aisha", "Patel", "Cape Coffee Roasters");
        client("Sipho", "Dlamini", "Dlamini Logistics");
        // R 1 150 due in 20 days, R 150 paid; R 1 150 ten days overdue, R 400 paid; R 2 300 pending; R 920
        // paid in full
        pay(invoice(bakery, "sent", -10, 20, "Website maintenance", 1, "1000.00"), "150.00", 0);
        pay(invoice(bakery, "sent", -40, -10, "Bookkeeping, November", 2, "500.00"), "400.00", -1);
        invoice(solar, "pending", -5, 25, "Solar installation survey", 1, "2000.00");
        pay(invoice(roasters, "sent", -60, -30, "Point-of-sale set-up", 1, "800.00"), "920.00", -45);
        invoice(solar, "draft", -2, 28, "Panel cleaning", 1, "300.00");

        AppHarness app(server.baseUrl());
        DashboardScreen* s = open(app, "/dashboard");
        QVERIFY(s);
        QCOMPARE(s->card("Billed Total")->value(), QString("R\u00a05\u00a0520"));
        QCOMPARE(s->badge("Billed Total"), QString("Paid R\u00a01\u00a0470"));
        QCOMPARE(s->card("Outstanding")->value(), QString("R\u00a04\u00a0050"));
        QCOMPARE(s->badge("Outstanding"), QString("1 Overdue"));
        QCOMPARE(s->card("Active Clients")->value(), QString("3"));
        QCOMPARE(s->badge("Active Clients"), QString("New 30d 4"));
        QCOMPARE(s->invoices()->text("chipPending"), QString("Pending: 2"));
        QCOMPARE(s->invoices()->text("badgeOverdue"), QString("Overdue R\u00a0750"));
        QCOMPARE(s->revenue()->tile("All Time"), QString("R\u00a01\u00a0470"));
        QCOMPARE(s->revenue()->description(), QString("Monthly revenue"));
        QCOMPARE(s->activity()->records().size(), 6);
        QCOMPARE(s->statusBadges().at(1), QString("2 Pending Invoices"));
        save(app, "dashboard");
        app.window().resize(820, 760); // a narrow window: two cards a row, panels one above the other
        save(app, "dashboard-narrow");
        if (!qEnvironmentVariableIsEmpty("NORVY_SCREENSHOT_DIR")) shoot("dashboard");
    }

    // The tour: slides move by buttons and arrows, details close with each
    // slide, and closing celebrates and drops `welcome` from the address.
    void firstRunTour() {
        AppHarness app(server.baseUrl());
        DashboardScreen* s = open(app, "/dashboard?welcome");
        QVERIFY(s);
        QTRY_VERIFY(s->tour());
        WelcomeTour* tour = s->tour();
        QCOMPARE(tour->slide(), 0);
        QVERIFY(tour->button("Back")->isHidden());
        tour->button("Continue")->click();
        QCOMPARE(tour->slide(), 1);
        // the first point's "Learn more"
        buttonWithText(tour, "Learn more")->click();
        QCOMPARE(tour->openDetails(), QStringList{"Issue professional invoices with line items and taxes."});
        QTest::keyClick(tour, Qt::Key_Right);
        QCOMPARE(tour->slide(), 2);
        QVERIFY(tour->openDetails().isEmpty());
        QTest::keyClick(tour, Qt::Key_Right);
        QVERIFY(tour->button("Continue")->isHidden());
        if (!qEnvironmentVariableIsEmpty("NORVY_SCREENSHOT_DIR")) {
            QTest::qWait(200);
            tour->grab().save(
                QDir(qEnvironmentVariable("NORVY_SCREENSHOT_DIR")).filePath("dashboard-tour-light.png"));
        }
        tour->button("Finish")->click();
        QVERIFY(app.window().findChild<Celebration*>());
        QTRY_COMPARE_WITH_TIMEOUT(app.window().context().router->current().toString(), QString("/dashboard"),
                                  5000);
        QVERIFY(!app.window().context().router->canGoBack()); // replaced, not added
    }

    void tourTakesYouThere() {
        AppHarness app(server.baseUrl());
        DashboardScreen* s = open(app, "/dashboard?welcome");
        QVERIFY(s);
        QTRY_VERIFY(s->tour());
        s->tour()->button("Take me there")->click();
        QTRY_COMPARE(app.window().context().router->current().path, QString("/projects"));
    }

    // Without an answer the figures read "—" and the feed offers "Retry": never zeros.
    void serviceDown() {
        AppHarness app(server.baseUrl());
        DashboardScreen* s = open(app, "/dashboard");
        QVERIFY(s);
        server.stop();
        app.window().context().router->navigate("/");
        QVERIFY(app.waitSettled(40000));
        s = qobject_cast<DashboardScreen*>(app.window().host()->currentScreen());
        QCOMPARE(s->card("Billed Total")->value(), QString("—"));
        QCOMPARE(s->badge("Billed Total"), QString());
        QVERIFY(s->failure()->isError());
        QVERIFY(s->failure()->isVisible());
        QVERIFY(!s->revenue()->isVisible());
        QVERIFY(!s->banners()->error().isEmpty());
        save(app, "dashboard-failed");
    }
};

QTEST_MAIN(DashboardScreensTest)
#include "test_dashboard_screens.moc"
