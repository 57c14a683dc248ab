// The referral screen and its rules: shareable addresses from the base and from a link's own
// destination, the amount typed for a payout, the figures after a sign-up with the code, a payout
// requested, the earnings pager, the service stopped, and both themes at two widths.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "affiliates/AffiliatesScreen.h"
#include "affiliates/MarketingTab.h"
#include "affiliates/ReferralRules.h"
#include "ui/Appearance.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTabBar>
#include <QtTest>

class AffiliateScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token;

private slots:
    void initTestCase() {
        server.setEnv("NORVY_AFFILIATE_REWARD_CENTS", "12345");
        QVERIFY(server.start());
        me = server.registerUser("referrer@example.co.za");
        token = steps::tokenOf(me);
    }

    void addresses_data() {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("address");
        QTest::newRow("base with a query") << ""
                                           << "https://norvy.co.za/signup?lang=en"
                                           << ""
                                           << "https://norvy.co.za/signup?lang=en&aff=ab%2012";
        QTest::newRow("base ending in aff=") << ""
                                             << "https://norvy.co.za/r?aff=  "
                                             << ""
                                             << "https://norvy.co.za/r?aff=ab%2012";
        QTest::newRow("base with the marker") << ""
                                              << "https://norvy.co.za/join/{code}"
                                              << ""
                                              << "https://norvy.co.za/join/ab%2012";
        QTest::newRow("plain base, a tag") << ""
                                           << "https://norvy.co.za"
                                           << "facebook"
                                           << "https://norvy.co.za?aff=ab%2012&utm_source=facebook";
        QTest::newRow("destination with a query")
            << "https://shop.co.za/p?item=5"
            << "https://norvy.co.za"
            << "facebook"
            << "https://shop.co.za/p?item=5&aff=ab%2012&utm_source=facebook";
        QTest::newRow("destination not an address") << "not a url"
                                                    << "https://norvy.co.za/s"
                                                    << ""
                                                    << "https://norvy.co.za/s?aff=ab%2012";
    }
    void addresses() {
        QFETCH(QString, destination);
        QFETCH(QString, base);
        QFETCH(QString, source);
        QFETCH(QString, address);
        const referral_rules::Tags tags{{"utm_source", source}, {"utm_medium", ""}, {"utm_campaign", ""}};
        QCOMPARE(referral_rules::shareableAddress("ab 12", destination, base, tags), address);
    }

    void amounts() {
        QCOMPARE(referral_rules::payoutCents("2500.9"), std::optional<qint64>(2500));
        QCOMPARE(referral_rules::payoutCents("-5"), std::nullopt);
        QCOMPARE(referral_rules::payoutCents("0.4"), std::nullopt);
        QCOMPARE(referral_rules::payoutCents("abc"), std::nullopt);
        QCOMPARE(referral_rules::money(12345, "ZAR"), QString("R\u00a0123,45"));
        QCOMPARE(referral_rules::money(12345, "rand"), QString("123.45 rand"));
    }

    void figuresLinksAndPayout() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/affiliates");
        QVERIFY(app.waitSettled());
        auto* screen = steps::screen<AffiliatesScreen>(app);
        QVERIFY(screen);
        QVERIFY(steps::waitFor([&] { return screen->figure("Clicks") == "0"; }));
        QCOMPARE(screen->links()->stateText(), QString("No links yet. Create your first one above."));

        screen->generateLink();
        QVERIFY(steps::waitFor([&] { return screen->links()->records().size() == 1; }));
        const QString code = screen->links()->records().first()["code"].toString();
        QVERIFY(screen->banners()->success().startsWith("Affiliate link generated: " + code));
        QCOMPARE(screen->marketing()->generatedLink().contains("aff=" + code), true);
        screen->marketing()->setTag("utm_campaign", "launch");
        QVERIFY(screen->marketing()->generatedLink().endsWith("&utm_campaign=launch"));

        // Someone signs up with the code: a conversion and its reward after a refresh.
        QCOMPARE(server
                     .call("POST", "/auth/register",
                           {{"first_name", "Sipho"},
                            {"last_name", "Dlamini"},
                            {"email", "sipho@example.co.za"},
                            {"password", "Str0ng!pass"},
                            {"affiliate_code", code}})
                     .status,
                 201);
        screen->reload();
        QVERIFY(steps::waitFor([&] { return screen->figure("Conversions") == "1"; }));
        QCOMPARE(screen->figure("Balance"), QString("R\u00a0123,45"));
        QCOMPARE(screen->earnings()->records().first()["user_name"].toString(), QString("Sipho Dlamini"));

        // A payout: an unreadable amount is refused before sending, then 2500.9 asks for 2 500 cents.
        screen->amountField()->setText("-5");
        screen->requestPayout();
        QCOMPARE(screen->banners()->error(), QString("Enter a valid amount in cents"));
        screen->amountField()->setText("2500.9");
        screen->destinationField()->setText("Capitec 1234567890");
        screen->requestPayout();
        QVERIFY(steps::waitFor([&] { return screen->payouts()->records().size() == 1; }));
        QCOMPARE(screen->payouts()->records().first()["amount_cents"].toInteger(), 2500);
        QCOMPARE(screen->banners()->success(), QString("Payout requested: R\u00a025,00"));
        QVERIFY(screen->amountField()->text().isEmpty());
        QVERIFY(steps::waitFor([&] { return screen->figure("Balance") == QString("R\u00a098,45"); }));

        // The pager: a new size starts again at the first page; Prev never goes below it.
        screen->setPageSize(100);
        QCOMPARE(screen->offset(), 0);
        screen->previousPage();
        QCOMPARE(screen->offset(), 0);

        for (const QString& theme : {QString("light"), QString("dark")}) {
            app.window().context().appearance->setTheme(theme);
            app.window().resize(1366, 768);
            steps::save(app.window().host()->currentScreen(), "affiliates-" + theme);
            app.window().resize(700, 768);
            steps::save(app.window().host()->currentScreen(), "affiliates-700-" + theme);
        }
        QCOMPARE(screen->tabs()->tabText(2), QString("Payouts"));

        // The service stopped: the error, and the figures of the last good load stay.
        server.stop();
        screen->reload();
        QVERIFY(steps::waitFor([&] { return !screen->banners()->error().isEmpty(); }));
        QCOMPARE(screen->figure("Conversions"), QString("1"));
        steps::save(app.window().host()->currentScreen(), "affiliates-stopped");
        QVERIFY(server.start());
    }

    void stoppedOnOpeningShowsNoZeros() {
        server.stop();
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/affiliates");
        auto* screen = steps::screen<AffiliatesScreen>(app);
        QVERIFY(screen);
        QVERIFY(
            steps::waitFor([&] { return screen->links()->hasFailed() || screen->figure("Clicks") == "—"; }));
        QCOMPARE(screen->figure("Balance"), QString("—"));
        QVERIFY(server.start());
    }
};

QTEST_MAIN(AffiliateScreensTest)
#include "test_affiliate_screens.moc"
