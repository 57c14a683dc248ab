// The portfolio screens and dialogs, and the first-use set-up, against the real service.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "core/LocalStore.h"
#include "identity/PortfolioDetailScreen.h"
#include "identity/PortfolioDialog.h"
#include "identity/PortfolioListScreen.h"
#include "identity/PortfolioRules.h"
#include "nav/Router.h"
#include "session/AuthSession.h"

#include <QJsonArray>
#include <QTableView>
#include <QTemporaryFile>
#include <QtTest>

using namespace steps;

namespace {
// The eight-byte PNG signature. The tests append filler bytes to it, so their logo files open like
// a PNG but hold no image data after that.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8);

// A missing key does not fail here: toObject() on an absent value gives an empty object, so the
// result ends as an empty string.
QString token(const QJsonObject& payload) {
    return payload.value("tokens").toObject().value("access_token").toString();
}
// Reads the portfolio that comes with sign-up. It gives 0 when the payload has none, because
// toInteger() falls back to 0.
qint64 pidOf(const QJsonObject& payload) {
    return payload.value("portfolio").toObject().value("id").toInteger();
}

// Takes a new dialog from step 1 to step 4. Each next() comes after the fields of its own step,
// because a step with a required field still empty does not move on. Submitting is left to the
// caller.
void fillRequired(PortfolioDialog* d, const QString& name) {
    d->setField("name", name);
    d->setField("industry", "Retail");
    // A leap day: the date exists because 2024 is a leap year, so a date check that forgets leap
    // years would stop the dialog here.
    d->setField("registration_date", "2024-02-29");
    d->next();
    d->setField("phone_number", "+27215550199");
    d->setField("email", "hello@example.co.za");
    d->setField("website_url", "spazashop.co.za");
    d->next();
    d->setField("address_street", "1 Long Street");
    d->setField("address_city", "Cape Town");
    d->setField("address_province", "Western Cape");
    d->setField("address_postal_code", "8001");
    d->next();
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the one it is named after. The tests share one server, so each test that
// needs an account registers its own address. That is why counts such as "one portfolio at the
// start" hold whatever ran before.
class PortfolioScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;

private slots:
    // When this fails, Qt Test runs none of the other tests, so they need no check of their own
    // that the server is up.
    void initTestCase() { QVERIFY(server.start()); }

    void createThroughTheDialog() {
        const QJsonObject me = server.registerUser("create@example.co.za");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/portfolios");
        QVERIFY(app.waitSettled());
        auto* list = screen<PortfolioListScreen>(app);
        // Sign-up itself made this one, so the portfolio created below is the second.
        QCOMPARE(list->portfolios().size(), 1);
        PortfolioDialog* d = list->openCreate();
        QVERIFY(!d->canGoOn()); // the name is required
        d->next();
        QCOMPARE(d->step(), 1);
        fillRequired(d, "Spaza Shop");
        QCOMPARE(d->step(), 4);
        // The scheme is already in the dialog's own field before anything is submitted; the check
        // on the stored value further down covers what the service received.
        QCOMPARE(d->field("website_url"), QString("https://spazashop.co.za"));
        QCOMPARE(d->field("trading_name"), QString("Spaza Shop")); // follows the name while untouched
        d->submit();
        // The save runs over the network after submit() returns, so the list is polled until it
        // grows from one to two.
        QTRY_COMPARE(list->portfolios().size(), 2);
        AuthSession* session = app.window().context().session;
        QTRY_COMPARE(session->availablePortfolios().size(), 2); // the header's switcher lists it
        // Asks the service directly, so the checks do not rest on what the screen shows. The list
        // is read from the top level of the body here, while a single portfolio is read from under
        // "data" in the tests below.
        const auto stored =
            server.call("GET", "/portfolios", {}, token(me)).body.value("portfolios").toArray();
        // last() relies on the service listing the newest portfolio at the end.
        QCOMPARE(session->portfolioId(), stored.last().toObject().value("id").toInteger()); // made current
        QCOMPARE(stored.last().toObject().value("website_url").toString(), "https://spazashop.co.za");
    }

    void editWithoutChangesSendsNothing() {
        const QJsonObject me = server.registerUser("nochange@example.co.za");
        const QString path = QStringLiteral("/portfolios/%1").arg(pidOf(me));
        // Gives the portfolio its contact and address details beforehand, so that three next()
        // calls reach step 4 with no field touched. Filling them in the dialog would itself be a
        // change and would have to be sent.
        server.call("PATCH", path,
                    {{"phone_number", "+27115550100"},
                     {"email", "a@b.co.za"},
                     {"address_street", "1 Main Rd"},
                     {"address_city", "Durban"},
                     {"address_province", "KwaZulu-Natal"},
                     {"address_postal_code", "4001"}},
                    token(me));
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(path);
        QVERIFY(app.waitSettled());
        // The baseline is taken after the PATCH that prepared the portfolio, so that request is
        // not mistaken for one from the dialog.
        const int before = server.log().count("PATCH /v1/portfolios/");
        PortfolioDialog* d = screen<PortfolioDetailScreen>(app)->openEdit();
        QSignalSpy closed(d, &QDialog::finished);
        for (int i = 0; i < 3; ++i)
            d->next();
        QCOMPARE(d->step(), 4);
        d->submit();
        // Compared without waiting: with nothing to send there is no reply to wait for, so the
        // dialog has to close within submit() itself.
        QCOMPARE(closed.size(), 1);
        // Gives a request sent by mistake time to reach the log. Compared at once, the counts
        // could match while it was still on its way.
        QTest::qWait(200);
        QCOMPARE(server.log().count("PATCH /v1/portfolios/"), before);
    }

    // Saves twice through the dialog, first with a logo and then without. The service is asked
    // after each save, because the dialog's own state would not show what was sent.
    void removingTheLogoSendsNulls() {
        const QJsonObject me = server.registerUser("logo@example.co.za");
        const qint64 pid = pidOf(me);
        const QString path = QStringLiteral("/portfolios/%1").arg(pid);
        server.call("PATCH", path,
                    {{"phone_number", "+27115550100"},
                     {"email", "a@b.co.za"},
                     {"address_street", "1 Main Rd"},
                     {"address_city", "Durban"},
                     {"address_province", "KwaZulu-Natal"},
                     {"address_postal_code", "4001"}},
                    token(me));
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(path);
        QVERIFY(app.waitSettled());
        // the portfolio gets a logo first
        QTemporaryFile file;
        // A QTemporaryFile gets its name on disk when it is opened, so this has to come before
        // fileName().
        QVERIFY(file.open());
        file.write(kPng + QByteArray(100, 'x'));
        // The dialog is given the file by name. Bytes still in this object's buffer would be
        // missing from what it reads.
        file.flush();
        PortfolioDialog* d = screen<PortfolioDetailScreen>(app)->openEdit();
        for (int i = 0; i < 3; ++i)
            d->next();
        QVERIFY(d->chooseLogo(file.fileName()));
        d->submit();
        QTRY_VERIFY(!server.call("GET", path, {}, token(me))
                         .body.value("data")
                         .toObject()
                         .value("portfolio")
                         .toObject()
                         .value("logo_url")
                         .toString()
                         .isEmpty());
        // The service having the logo is not enough: the screen must have loaded it too, so that
        // the second edit starts from a portfolio with a logo to remove.
        QTRY_VERIFY(!screen<PortfolioDetailScreen>(app)->portfolio().value("logo_url").toString().isEmpty());
        // then "Remove current" and save
        d = screen<PortfolioDetailScreen>(app)->openEdit();
        for (int i = 0; i < 3; ++i)
            d->next();
        d->removeCurrentLogo();
        d->submit();
        // isNull() is true for a JSON null alone. An empty string or a missing key would not pass,
        // so the service has to return the field with null in it.
        QTRY_VERIFY(server.call("GET", path, {}, token(me))
                        .body.value("data")
                        .toObject()
                        .value("portfolio")
                        .toObject()
                        .value("logo_url")
                        .isNull());
    }

    void logoSizeLimit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        // The limit is inclusive: 5 * 1024 * 1024 = 5,242,880 bytes pass and 5,242,881 do not. The
        // qint64 casts matter because a row's values must have exactly the types given to
        // addColumn.
        QTest::newRow("exactly 5 MB") << qint64(5 * 1024 * 1024) << true;
        QTest::newRow("one byte more") << qint64(5 * 1024 * 1024 + 1) << false;
    }
    void logoSizeLimit() {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        // No account is needed: the login page is opened to get a window whose context the dialog
        // can be built with.
        AppHarness app(server.baseUrl());
        app.open("/login");
        QVERIFY(app.waitSettled());
        // Qt replaces the six X's with characters that make the name unique and keeps the .png
        // ending after them.
        QTemporaryFile file(QDir::tempPath() + "/logoXXXXXX.png");
        QVERIFY(file.open());
        // The signature counts towards the size. For the first row that is 8 bytes plus 5,242,872
        // of filler, 5,242,880 in all.
        file.write(kPng + QByteArray(size - kPng.size(), 'x'));
        file.flush();
        PortfolioDialog d(app.window().context(), PortfolioDialog::Mode::Create);
        QCOMPARE(d.chooseLogo(file.fileName()), accepted);
        if (!accepted) QCOMPARE(d.error(), QString("Logo file exceeds 5MB limit"));
    }

    void deletingTheOnlyPortfolioSignsOut() {
        const QJsonObject me = server.registerUser("only@example.co.za");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/portfolios");
        QVERIFY(app.waitSettled());
        auto* list = screen<PortfolioListScreen>(app);
        list->confirmDelete(pidOf(me), "nope"); // not confirmed: nothing happens
        // Nothing is expected to change, so there is no event to wait for; the pause gives a
        // wrongly started deletion time to show in the list.
        QTest::qWait(100);
        QCOMPARE(list->portfolios().size(), 1);
        // Blanks around the word and its case do not matter: "  DELETE " confirms here and
        // "delete" does in the next test.
        list->confirmDelete(pidOf(me), "  DELETE ");
        QTRY_COMPARE(app.path(), QString("/login"));
        // Checked without a further wait, so the session must already be cleared when the path
        // turns to /login.
        QVERIFY(!app.window().context().session->isAuthenticated());
    }

    void deletingAnotherPortfolioKeepsTheCurrent() {
        const QJsonObject me = server.registerUser("two@example.co.za");
        // Made directly at the service, after the sign-up payload was received. The session stored
        // from that payload therefore still names the first portfolio as the current one.
        const auto second = server.call("POST", "/portfolios", {{"name", "Side Hustle"}}, token(me));
        const qint64 other =
            second.body.value("data").toObject().value("portfolio").toObject().value("id").toInteger();
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/portfolios");
        QVERIFY(app.waitSettled());
        auto* list = screen<PortfolioListScreen>(app);
        QTRY_COMPARE(list->portfolios().size(), 2);
        list->confirmDelete(other, "delete");
        QTRY_COMPARE(list->portfolios().size(), 1);
        QCOMPARE(app.window().context().session->portfolioId(), pidOf(me));
        QVERIFY(app.window().context().session->isAuthenticated());
    }

    // The portfolio one works in survives a restart and a new sign-in; a new one becomes current;
    // the list marks it.
    void theCurrentPortfolioIsRemembered() {
        const QJsonObject me = server.registerUser("remember@example.co.za");
        const auto made = server.call("POST", "/portfolios", {{"name", "Fynbos Catering"}}, token(me));
        QCOMPARE(made.status, 201);
        const qint64 fynbos =
            made.body.value("data").toObject().value("portfolio").toObject().value("id").toInteger();
        // Asks the service which portfolio it would open, by a full sign-in of its own outside the
        // app. Each call is a new request, so it can be polled for a change.
        const auto signIn = [&] {
            return server
                .call("POST", "/auth/login",
                      {{"email", "remember@example.co.za"}, {"password", "Str0ng!pass"}})
                .body.value("data")
                .toObject()
                .value("portfolio")
                .toObject()
                .value("id")
                .toInteger();
        };
        QCOMPARE(signIn(), fynbos); // made last, so current

        AppHarness app(server.baseUrl());
        app.storeSession(me); // the sign-up portfolio
        app.open("/portfolios");
        QVERIFY(app.waitSettled());
        AuthSession* session = app.window().context().session;
        // The search below needs both portfolios loaded; on a shorter list "first" could stay an
        // empty object and be passed to switchPortfolio.
        QTRY_VERIFY(session->availablePortfolios().size() == 2);
        QJsonObject first;
        for (const QJsonValue& p : session->availablePortfolios())
            if (p.toObject().value("id").toInteger() == pidOf(me)) first = p.toObject();
        session->switchPortfolio(first);
        QTRY_COMPARE_WITH_TIMEOUT(signIn(), pidOf(me), 5000); // the service remembers the choice
        auto* list = screen<PortfolioListScreen>(app);
        QTRY_VERIFY(list->portfolios().size() == 2);
        QStringList names;
        for (int row = 0; row < 2; ++row)
            names << list->findChild<QTableView*>()->model()->index(row, 0).data().toString();
        // filter() keeps the texts that contain the marker, so a size of 1 means that exactly one
        // of the two rows carries it.
        QCOMPARE(names.filter("✓ Current").size(), 1);
        // The cell holds the name first and the marker after it, hence startsWith and not
        // equality.
        QVERIFY(names.filter("✓ Current").first().startsWith(first.value("name").toString()));

        app.open("/dashboard"); // a restart of the program
        QVERIFY(app.waitSettled());
        // Takes the session from the window again and does not reuse the pointer from before
        // open(), which may not outlive the restart.
        QCOMPARE(app.window().context().session->portfolioId(), pidOf(me));
    }

    void firstUseSetUp_data() {
        QTest::addColumn<QString>("existingName");
        QTest::addColumn<double>("existingPercentage");
        QTest::addColumn<int>("vatRates");
        // The service gives each new portfolio its VAT rate: the program's set-up adds none beside it.
        QTest::newRow("the service's own") << "" << 0.0 << 1;
        // The expected 2 is the service's own rate plus the one this row adds. A third would mean
        // that the set-up had added its own.
        QTest::newRow("with Standard VAT at 15 too") << "Standard VAT" << 15.0 << 2;
        QTest::newRow("with VAT at 14 too") << "VAT 14" << 14.0 << 2;
    }
    void firstUseSetUp() {
        QFETCH(QString, existingName);
        QFETCH(double, existingPercentage);
        QFETCH(int, vatRates);
        // The test runs once per row against the same server, so the counter gives each run a new
        // address: setup1, setup2, setup3.
        static int n = 0;
        const QJsonObject me = server.registerUser(QStringLiteral("setup%1@example.co.za").arg(++n));
        const QString base = QStringLiteral("/portfolios/%1").arg(pidOf(me));
        if (!existingName.isEmpty())
            server.call("POST", base + "/tax/rates",
                        {{"name", existingName}, {"percentage", existingPercentage}}, token(me));
        for (int machine = 0; machine < 2; ++machine) { // a second machine runs it again; nothing doubles
            AppHarness app(server.baseUrl());
            app.storeSession(me);
            app.open("/dashboard");
            QVERIFY(app.waitSettled());
            const QString key = QStringLiteral("portfolio_%1_initialized").arg(pidOf(me));
            // The local store marks set-up per portfolio, as the text "true". The rates and roles
            // below are read after both runs have reached this mark, so a request still under way
            // cannot distort the counts.
            QTRY_COMPARE_WITH_TIMEOUT(app.window().context().store->value(key), QString("true"), 10000);
        }
        const QJsonArray rates = server.call("GET", base + "/tax/rates", {}, token(me))
                                     .body.value("data")
                                     .toObject()
                                     .value("rates")
                                     .toArray();
        // Each match adds 1, as a bool converts to 0 or 1. The name decides and not the
        // percentage, so "VAT 14" counts just as "Standard VAT" does.
        int vat = 0;
        for (const QJsonValue& r : rates)
            vat += r.toObject().value("name").toString().contains("VAT", Qt::CaseInsensitive);
        QCOMPARE(vat, vatRates);
        if (existingName.isEmpty()) QCOMPARE(rates.first().toObject().value("is_default").toBool(), true);
        const QJsonArray roles = server.call("GET", base + "/roles", {}, token(me))
                                     .body.value("data")
                                     .toObject()
                                     .value("roles")
                                     .toArray();
        // Still one role after two runs: the second must find the Administrator role and not make
        // another.
        QCOMPARE(roles.size(), 1);
        QCOMPARE(roles.first().toObject().value("name").toString(), "Administrator");
        const qint64 roleId = roles.first().toObject().value("id").toInteger();
        const QJsonArray grants =
            server.call("GET", base + QStringLiteral("/roles/%1/permissions").arg(roleId), {}, token(me))
                .body.value("data")
                .toObject()
                .value("items")
                .toArray();
        // Also keeps the loop below from passing on an empty list. A lower bound, unlike an exact
        // count, survives permissions being added to the service.
        QVERIFY(grants.size() > 10);
        for (const QJsonValue& g : grants)
            QVERIFY(g.toObject().value("key").toString().contains("controller."));
    }

    void websiteCheck_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("passes");
        // An empty website passes and stays empty, which differs from a refusal: the result holds
        // an empty string and not nothing.
        QTest::newRow("empty") << ""
                               << "" << true;
        QTest::newRow("bare domain") << "karoo.co.za"
                                     << "https://karoo.co.za" << true;
        QTest::newRow("http kept") << "http://shop.example.com/path"
                                   << "http://shop.example.com/path" << true;
        QTest::newRow("port") << "https://example.co.za:8443"
                              << "https://example.co.za:8443" << true;
        // In the rows that do not pass, the "stored" column is a filler that is not compared.
        QTest::newRow("blank inside") << "my shop.co.za"
                                      << "" << false;
        QTest::newRow("no top level") << "localhost"
                                      << "" << false;
        QTest::newRow("one-letter top level") << "example.c"
                                              << "" << false;
    }
    void websiteCheck() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, passes);
        const auto result = portfolio_rules::normaliseWebsite(typed);
        QCOMPARE(result.has_value(), passes);
        // The result may be dereferenced here because QCOMPARE above leaves the test when
        // has_value() differs from "passes".
        if (passes) QCOMPARE(*result, stored);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the class would lack its meta-object code.
QTEST_MAIN(PortfolioScreensTest)
#include "test_portfolio_screens.moc"
