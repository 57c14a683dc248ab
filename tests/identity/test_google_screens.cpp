// Google sign-in from the sign-in and sign-up screens, end to end: the
// program's browser flow against a stand-in issuer on loopback (standing in
// for the user's browser too), the real service checking the ID token.
#include "AppHarness.h"
#include "ServerFixture.h"
#include "StandInIssuer.h"
#include "app/ScreenHost.h"
#include "core/LocalStore.h"
#include "identity/GoogleBlock.h"
#include "identity/GoogleSignIn.h"
#include "nav/Router.h"
#include "session/AuthSession.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

class GoogleScreensTest : public QObject {
    Q_OBJECT
    StandInIssuer issuer;
    ServerFixture server;
    QNetworkAccessManager browser;
    QList<QUrl> opened;

    GoogleBlock* block(AppHarness& app) {
        return app.window().host()->currentScreen()->findChild<GoogleBlock*>();
    }
    void continueWithGoogle(AppHarness& app) {
        auto* button = block(app)->findChild<QPushButton*>("googleButton");
        QVERIFY(button);
        button->click();
    }

    // The "browser" follows the issuer's redirect back to the program.
    void useBrowser() {
        GoogleSignIn::setBrowser([this](const QUrl& url) {
            opened << url;
            QNetworkReply* r = browser.get(QNetworkRequest(url));
            connect(r, &QNetworkReply::finished, r, &QObject::deleteLater);
        });
    }

private slots:
    void initTestCase() {
        server.setEnv("NORVY_GOOGLE_CLIENT_ID", issuer.clientId);
        server.setEnv("NORVY_GOOGLE_ISSUER", issuer.url());
        QVERIFY(server.start());
        qputenv("NORVY_GOOGLE_CLIENT_ID", issuer.clientId.toUtf8());
        qputenv("NORVY_GOOGLE_ISSUER", issuer.url().toUtf8());
        useBrowser();
    }
    void cleanupTestCase() {
        qunsetenv("NORVY_GOOGLE_CLIENT_ID");
        qunsetenv("NORVY_GOOGLE_ISSUER");
    }

    void newAccountFromTheSignUpScreenWithItsReferral() {
        issuer.person.insert("sub", "510000000000000000001");
        issuer.person.insert("email", "naledi.mokoena@example.co.za");
        AppHarness app(server.baseUrl());
        app.open("/signup?aff=PARTNER7");
        QVERIFY(app.waitSettled());
        continueWithGoogle(app);
        QTRY_COMPARE_WITH_TIMEOUT(app.window().context().router->current().toString(),
                                  QString("/dashboard?welcome"), 15000);
        AppContext& ctx = app.window().context();
        QCOMPARE(ctx.session->user().value("email").toString(), QString("naledi.mokoena@example.co.za"));
        QCOMPARE(ctx.session->portfolio().value("role").toString(), QString("owner"));
        QVERIFY(!ctx.store->contains("affiliate_code"));
        // The flow used PKCE and a loopback address.
        const QUrlQuery asked(opened.last());
        QCOMPARE(asked.queryItemValue("code_challenge_method"), QString("S256"));
        QVERIFY(asked.queryItemValue("redirect_uri").startsWith("http://127.0.0.1:"));
        QVERIFY(server.databaseDump().contains("PARTNER7"));
    }

    void existingAccountSignsInFromTheSignInScreen() {
        const qint64 id = server.registerUser("pieter.vanwyk@example.co.za")
                              .value("user")
                              .toObject()
                              .value("id")
                              .toInteger();
        issuer.person.insert("sub", "510000000000000000002");
        issuer.person.insert("email", "pieter.vanwyk@example.co.za");
        AppHarness app(server.baseUrl());
        app.open("/login");
        QVERIFY(app.waitSettled());
        continueWithGoogle(app);
        QTRY_COMPARE_WITH_TIMEOUT(app.path(), QString("/dashboard"), 15000);
        QCOMPARE(app.window().context().session->user().value("id").toInteger(), id);
        QCOMPARE(app.window().context().session->user().value("avatar_url").toString().isEmpty(), false);
    }

    void refusedOrCancelledStaysOnTheScreen_data() {
        QTest::addColumn<bool>("verified");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("shown");
        QTest::newRow("e-mail not verified") << false << false
                                             << "Your Google account's email address is not verified. Verify "
                                                "it with Google, or sign in with your password.";
        QTest::newRow("cancelled in the browser") << true << true << "Google Sign-In was cancelled.";
    }
    void refusedOrCancelledStaysOnTheScreen() {
        QFETCH(bool, verified);
        QFETCH(bool, cancel);
        QFETCH(QString, shown);
        issuer.person.insert("sub", "510000000000000000003");
        issuer.person.insert("email", "unverified@example.co.za");
        issuer.person.insert("email_verified", verified);
        if (cancel)
            GoogleSignIn::setBrowser([this](const QUrl& url) {
                QUrl back(QUrlQuery(url).queryItemValue("redirect_uri", QUrl::FullyDecoded));
                back.setQuery("error=access_denied&state=" + QUrlQuery(url).queryItemValue("state"));
                QNetworkReply* r = browser.get(QNetworkRequest(back));
                connect(r, &QNetworkReply::finished, r, &QObject::deleteLater);
            });
        AppHarness app(server.baseUrl());
        app.open("/login");
        QVERIFY(app.waitSettled());
        continueWithGoogle(app);
        QTRY_COMPARE_WITH_TIMEOUT(block(app)->error(), shown, 15000);
        QCOMPARE(app.path(), QString("/login"));
        QVERIFY(!app.window().context().session->isAuthenticated());
        QVERIFY(block(app)->findChild<QPushButton*>("googleButton")->isEnabled());
        issuer.person.insert("email_verified", true);
        useBrowser();
    }

    void pictureIsReadFromTheCredential_data() {
        QTest::addColumn<QString>("credential");
        QTest::addColumn<QString>("picture");
        QTest::newRow("with picture")
            << issuer.mint({{"picture", "https://lh3.example.com/p.jpg"}}) << "https://lh3.example.com/p.jpg";
        QTest::newRow("two parts") << "abc.def"
                                   << "";
        QTest::newRow("not base64 JSON") << "a.%%%.c"
                                         << "";
    }
    void pictureIsReadFromTheCredential() {
        QFETCH(QString, credential);
        QFETCH(QString, picture);
        QCOMPARE(GoogleBlock::pictureOf(credential), picture);
    }
};

QTEST_MAIN(GoogleScreensTest)
#include "test_google_screens.moc"
