// Draws screens as a user sees them. With NORVY_SCREENSHOT_DIR set, saves each
// as a PNG there (light and dark) for review; otherwise only checks they draw.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "nav/Router.h"
#include "ui/Appearance.h"
#include "ui/Notices.h"

#include "app/ScreenHost.h"
#include "clients/ClientDetailScreen.h"
#include "clients/ClientDialog.h"
#include "clients/ClientListScreen.h"
#include "frame/Header.h"
#include "frame/Sidebar.h"
#include "frame/SignedInFrame.h"
#include "identity/PortfolioDialog.h"
#include "identity/PortfolioListScreen.h"
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// One service and one registered account are shared by every test function, so records made by one
// function or row are still there for the next. Each function opens its own window through an
// AppHarness, with theme and session stored before the page opens, then waits for it to settle and
// saves the picture. Only signInScreens stores no session, since its pages are for signed-out
// users.
class ScreenshotTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // The reply to the registration. It is stored whole as the session, and the access token and
    // portfolio id for direct service calls are read out of it.
    QJsonObject payload;

    // The suffix is the window's current theme, so the light and dark rows write separate files.
    // Dialogs go straight to steps::save and have to put the theme in the name themselves.
    void save(AppWindow& w, const QString& name) {
        steps::save(&w, name + "-" + w.context().appearance->theme());
    }

private slots:
    // When a check fails here QtTest runs none of the test functions, so they can rely on a
    // running service and a filled payload.
    void initTestCase() {
        QVERIFY(server.start());
        payload = server.registerUser("shots@example.co.za");
    }

    // QtTest finds the rows for a function by its name plus "_data". This one serves screens(),
    // and the other functions that vary only by theme call it from their own.
    void screens_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    // On a 1366×768 laptop and in a 700 px wide window, where the artwork panel gives way.
    void signInScreens() {
        QFETCH(QString, theme);
        QFETCH(int, width);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        AppWindow& w = app.open("/login");
        // The width is set before the first page is reached, so each page is laid out for it from
        // the start. Only the width varies between rows.
        w.resize(width, 768);
        const QString size = "-" + QString::number(width);
        for (const char* path : {"/login", "/signup", "/forgot-password", "/reset-password?token=x"}) {
            w.context().router->navigate(path);
            QVERIFY(app.waitSettled());
            // The query is cut off and the leading slash dropped: "/reset-password?token=x" at 700
            // wide becomes "reset-password-700", and save() adds the theme, giving
            // "reset-password-700-light".
            save(w, QString(path).section('?', 0, 0).mid(1) + size);
        }
        // The loop ended on the reset page, so the sign-up page is opened afresh. The current
        // screen is asked for only after it has settled, and its fields are found by object name,
        // so a field renamed in the screen has to be renamed here too.
        w.context().router->navigate("/signup");
        QVERIFY(app.waitSettled());
        Screen* screen = w.host()->currentScreen();
        screen->findChild<QLineEdit*>("firstName")->setText("Busisiwe");
        screen->findChild<QLineEdit*>("lastName")->setText("Khumalo");
        screen->findChild<QLineEdit*>("email")->setText("busi@example.co.za");
        // click() runs the connected slots before it returns, and the picture is taken without a
        // wait, so the second step has to be showing by then.
        screen->findChild<QPushButton*>("next")->click();
        save(w, "signup-step-2" + size);
    }
    // Two themes by two widths give four rows, named from "light-1366" to "dark-700".
    void signInScreens_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("width");
        for (const char* theme : {"light", "dark"})
            for (const int width : {1366, 700})
                QTest::addRow("%s-%d", theme, width) << QString(theme) << width;
    }

    void frame() {
        QFETCH(QString, theme);
        // Each variant gets a new harness, because the stored values have to be in place before
        // the window opens.
        for (const QString& variant : {QString("expanded"), QString("collapsed"), QString("compact"),
                                       QString("work"), QString("payroll"), QString("narrow")}) {
            AppHarness app(server.baseUrl());
            // Only the value a variant is about leaves its default. "work" gives an open sidebar,
            // normal density and the work layout; "narrow" and "expanded" store the same values
            // and differ by page and window size.
            app.storeValues(
                {{"lumo-theme", theme},
                 {"sidebar-state", variant == "collapsed" ? "collapsed" : "open"},
                 {"lumo-compact-mode", variant == "compact" ? "compact" : "normal"},
                 {"plimor.layout-mode", variant == "work" || variant == "payroll" ? variant : "default"}});
            app.storeSession(payload);
            AppWindow& w = app.open(variant == "payroll"    ? "/payroll/runs"
                                    : variant == "expanded" ? "/guides"
                                                            : "/bookkeeping/accounts");
            if (variant == "narrow") w.resize(700, 800);
            QVERIFY(app.waitSettled());
            // The panel is opened only once the narrow layout has settled, so the picture shows it
            // over the finished page.
            if (variant == "narrow") w.frame()->openPanel();
            save(w, "frame-" + variant);
        }
    }
    void frame_data() { screens_data(); }

    void portfolios() {
        QFETCH(QString, theme);
        const QString t = payload.value("tokens").toObject().value("access_token").toString();
        // QtTest calls this function once for each theme. The flag outlives the call, so the dark
        // row draws the same three added portfolios instead of adding them a second time.
        static bool seeded = false;
        if (!seeded) { // a few portfolios, some with logos
            seeded = true;
            for (const char* name : {"Karoo Farm Stall", "Ubuntu Builders", "Cape Coffee Roasters"})
                server.call("POST", "/portfolios", {{"name", name}, {"industry", "Retail"}}, t);
        }
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        AppWindow& w = app.open("/portfolios");
        QVERIFY(app.waitSettled());
        save(w, "portfolio-list");
        auto* list = qobject_cast<PortfolioListScreen*>(w.host()->currentScreen());
        PortfolioDialog* d = list->openCreate();
        d->setField("name", "Soweto Spaza");
        d->setField("industry", "Retail");
        // Each picture is taken before the contact fields are set, so step 1 is drawn with just
        // the name and industry. The fields are set again on every pass, which saves knowing which
        // step holds which field.
        for (int step = 1; step <= 4; ++step) {
            steps::save(d, QStringLiteral("portfolio-create-step-%1-%2").arg(step).arg(theme));
            d->setField("phone_number", "+27115550100");
            d->setField("email", "hi@spaza.co.za");
            d->setField("address_street", "12 Vilakazi St");
            d->setField("address_city", "Soweto");
            d->setField("address_province", "Gauteng");
            d->setField("address_postal_code", "1804");
            d->next();
        }
        d->reject();
        // This is the portfolio that came with the registration, not one of the three added above.
        w.context().router->navigate(QStringLiteral("/portfolios/%1")
                                         .arg(payload.value("portfolio").toObject().value("id").toInteger()));
        QVERIFY(app.waitSettled());
        save(w, "portfolio-detail");
    }
    void portfolios_data() { screens_data(); }

    void clients() {
        QFETCH(QString, theme);
        const QString t = payload.value("tokens").toObject().value("access_token").toString();
        const QString base = QStringLiteral("/portfolios/%1/clients")
                                 .arg(payload.value("portfolio").toObject().value("id").toInteger());
        // Serves as both the id of the first client and the mark that the clients exist. It stays
        // 0 until a reply brings an id, and the dark row reuses it for the detail page.
        static qint64 first = 0;
        if (!first) {
            const QList<QStringList> people = {
                {"Thandi", "Nkosi", "Nkosi Digital"},     {"Pieter", "van Wyk", "Karoo Farm Stall"},
                {"Aisha", "Patel", "Patel Pharmacy"},     {"Sipho", "Dlamini", ""},
                {"Megan", "Fourie", "Fourie Architects"}, {"Kagiso", "Molefe", "Molefe Logistics"}};
            for (const QStringList& p : people) {
                // Sipho varies the list: he is the inactive client, and having no company he is
                // sent with his own name, "Sipho Dlamini", in its place.
                const auto a = server.call("POST", base,
                                           {{"first_name", p[0]},
                                            {"last_name", p[1]},
                                            {"email", p[0].toLower() + "@example.co.za"},
                                            {"company", p[2].isEmpty() ? p[0] + " " + p[1] : p[2]},
                                            {"phone", "+27 82 555 0101"},
                                            {"address", "14 Juta Street"},
                                            {"city", "Johannesburg"},
                                            {"state", "Gauteng"},
                                            {"zip_code", "2001"},
                                            {"country", "South Africa"},
                                            {"is_active", p[0] != "Sipho"}},
                                           t);
                // Only the first id is kept, normally Thandi's. A reply without one reads as 0, so
                // the next reply is then tried.
                if (!first)
                    first =
                        a.body.value("data").toObject().value("client").toObject().value("id").toInteger();
            }
            // Sent after the loop because the address needs the client's id. It gives the credits
            // tab something to draw.
            server.call("POST", QStringLiteral("%1/%2/credits/add").arg(base).arg(first),
                        {{"amount", 1500}, {"notes", "Deposit for 2027 retainer"}}, t);
        }
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        AppWindow& w = app.open("/clients");
        QVERIFY(app.waitSettled());
        save(w, "client-list");
        auto* list = qobject_cast<ClientListScreen*>(w.host()->currentScreen());
        ClientDialog* d = list->openCreate();
        // One list of fields for each step of the dialog; the last is empty because nothing is
        // entered there. The variable hides the steps namespace for ordinary use, but steps::save
        // below still compiles, since a name before :: is looked up only among namespaces and
        // types.
        const QList<QList<QPair<QString, QString>>> steps = {
            {{"first_name", "Lerato"}, {"last_name", "Mokoena"}, {"email", "lerato@example.co.za"}},
            {{"company", "Mokoena Events"}},
            {{"address", "3 Loop Street"},
             {"city", "Cape Town"},
             {"state", "Western Cape"},
             {"zip_code", "8001"}},
            {}};
        // Here the fields are set before the picture, so each step is drawn filled in.
        for (int step = 0; step < 4; ++step) {
            for (const auto& [f, v] : steps[step])
                d->setField(f, v);
            steps::save(d, QStringLiteral("client-dialog-step-%1-%2").arg(step + 1).arg(theme));
            d->next();
        }
        d->reject();
        w.context().router->navigate(QStringLiteral("/clients/%1").arg(first));
        QVERIFY(app.waitSettled());
        auto* detail = qobject_cast<ClientDetailScreen*>(w.host()->currentScreen());
        // Keeps the event loop running a little longer after the screen reports settled, before
        // the first tab is drawn.
        QTest::qWait(300);
        // Listed in the order of the screen's tabs, since the position is used as the tab index. A
        // tab moved there without a change here would be saved under the wrong name.
        const QStringList tabs = {"summary", "invoices", "transactions", "services", "quotes", "credits"};
        for (int i = 0; i < tabs.size(); ++i) {
            detail->tabs()->setCurrentIndex(i);
            save(w, "client-tab-" + tabs[i]);
        }
    }
    void clients_data() { screens_data(); }

    void screens() {
        QFETCH(QString, theme);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        // An address chosen to match no page, so the not-found screen is drawn inside the
        // signed-in window.
        AppWindow& w = app.open("/missing-page");
        QVERIFY(app.waitSettled());
        save(w, "not-found");
        w.context().router->navigate("/clients");
        QVERIFY(app.waitSettled());
        // Both kinds of notice are raised before the one picture, so it shows a titled notice and
        // a status line together.
        w.context().notices->notify("Client saved", "Thandi Nkosi was added to your customers.",
                                    Notices::Variant::Success);
        w.context().notices->status("Invoice INV-0042 sent", Notices::Kind::Success);
        save(w, "titled-notice");
    }
};

QTEST_MAIN(ScreenshotTest)
#include "test_screenshots.moc"
