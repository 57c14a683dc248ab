// Signing up, signing in, restoring and losing the session, and password
// recovery, driven through the screens against the real service.
#include "AppHarness.h"
#include "ScriptedServer.h"
#include "ServerFixture.h"
#include "TimeScale.h"
#include "app/ScreenHost.h"
#include "core/LocalStore.h"
#include "frame/SignedInFrame.h"
#include "identity/RegistrationRules.h"
#include "nav/Router.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Asks the host for its current screen on every call, so the helpers below follow the app when a
// step has moved it to another route.
Screen* screenOf(AppHarness& app) {
    return app.window().host()->currentScreen();
}

// Finds the field by object name among the children of the current screen. setText() replaces the
// whole text and emits textChanged, not textEdited. QVERIFY2 returns from this helper only: a
// missing field is recorded as a failure under its name, but the calling test runs on.
void type(AppHarness& app, const QString& name, const QString& text) {
    auto* edit = screenOf(app)->findChild<QLineEdit*>(name);
    QVERIFY2(edit, qPrintable(name));
    edit->setText(text);
}

// click() does nothing on a disabled button, so a button that should have been enabled shows up in
// the check that follows and not here. As in type(), a missing button fails the test without
// ending it.
void click(AppHarness& app, const QString& name) {
    auto* button = screenOf(app)->findChild<QPushButton*>(name);
    QVERIFY2(button, qPrintable(name));
    button->click();
}

// Takes the first StatusBanners under the current screen, so that screen must hold one. The text
// is read at this moment; wrap the call in QTRY_COMPARE when the message depends on a reply.
QString bannerError(AppHarness& app) {
    return screenOf(app)->findChild<StatusBanners*>()->error();
}
} // namespace

// Drives the real widgets through AppHarness and then reads the route, the session and the local
// store to see what came of it. One ServerFixture serves nearly all the tests, so accounts made in
// one are still there in the next, and the tests use addresses of their own. Tests that need an
// odd token lifetime or exact replies and delays start a separate ServerFixture or a
// ScriptedServer instead.
class SignInTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // Meets the rule quoted in signUpChecks_data: 11 characters with an uppercase letter,
    // lowercase letters, a digit and a special character. A value that broke it would fail the
    // sign-up tests for the wrong reason.
    const QString password = "Str0ng!pass";

private slots:
    // Qt Test calls this before the first test, and a failure here keeps the tests from running,
    // so none of them has to check the shared server again.
    void initTestCase() { QVERIFY(server.start()); }

    void signUpLandsOnTheWelcomeAndSurvivesARestart() {
        AppHarness app(server.baseUrl());
        app.open("/signup");
        QVERIFY(app.waitSettled());
        type(app, "firstName", "Busisiwe");
        type(app, "lastName", "Khumalo");
        type(app, "email", "busi@example.co.za");
        type(app, "phone", "082 555 1234");
        // The sign-up form has two steps on one route: names and contact details first, then
        // password and terms.
        click(app, "next");
        type(app, "password", password);
        type(app, "confirmation", password);
        screenOf(app)->findChild<QCheckBox*>("agree")->setChecked(true);
        click(app, "create");
        // Compares the full route, because the path alone would not show the "welcome" query. The
        // limit is 10 seconds since the account is made by the real service.
        QTRY_COMPARE_WITH_TIMEOUT(app.window().context().router->current().toString(),
                                  QString("/dashboard?welcome"), 10000);
        QVERIFY(app.window().context().session->isAuthenticated());
        // The number was typed as "082 555 1234": the blanks go and the leading 0 gives way to 27,
        // which leaves +27825551234.
        QCOMPARE(app.window().context().session->user().value("phone").toString(), "+27825551234");

        // The same harness opens again without a sign-in, so the session can only come from what
        // the first run stored.
        app.open("/dashboard"); // the program starts again
        QVERIFY(app.waitSettled());
        QCOMPARE(app.path(), QString("/dashboard"));
        QCOMPARE(app.window().context().session->user().value("email").toString(), "busi@example.co.za");
    }

    // Each row passes the checks that come before the one it is after. The test never ticks the
    // terms box, so the first two rows also show that the password messages take precedence over
    // the terms message.
    void signUpChecks_data() {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        // Nine characters and a matching confirmation, so neither length nor mismatch is at fault:
        // the uppercase letter and the special character are missing.
        QTest::newRow("letters and digits only") << "abcde1234"
                                                 << "abcde1234"
                                                 << "Password must be at least 8 characters with uppercase, "
                                                    "lowercase, number, and special character";
        // Differs from the password only in the case of the last letter, so the comparison must be
        // case-sensitive.
        QTest::newRow("mismatch") << password << "Str0ng!pasS"
                                  << "Passwords do not match";
        QTest::newRow("terms not agreed")
            << password << password << "You must agree to the Terms of Service and Privacy Policy";
    }
    void signUpChecks() {
        QFETCH(QString, pass);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        AppHarness app(server.baseUrl());
        app.open("/signup");
        QVERIFY(app.waitSettled());
        // Pressed on an empty form, the first step names the first missing field. The plain
        // QCOMPARE after it needs the message to be there as soon as click() returns, without a
        // round trip to the service.
        click(app, "next");
        QCOMPARE(bannerError(app), QString("First name is required"));
        type(app, "firstName", "A");
        type(app, "lastName", "B");
        type(app, "email", "ab@example.co.za");
        // No phone number has been typed, and the second step's messages still come: the phone is
        // optional.
        click(app, "next");
        type(app, "password", pass);
        type(app, "confirmation", confirm);
        click(app, "create");
        QCOMPARE(bannerError(app), message);
        QCOMPARE(app.path(), QString("/signup"));
    }

    // An empty "chosen" leaves the country code to the converter, and an empty "sent" stands for
    // no number at all.
    void phoneConversion_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("sent");
        // The leading 0 marks a local number: it is dropped and 27 put in front, so 0821234567
        // becomes +27821234567.
        QTest::newRow("082 local under Auto") << "0821234567"
                                              << ""
                                              << "+27821234567";
        // The digits after the 0 begin with 61, but the 0 decides first: the number is local and
        // becomes +27612345678, not a number under code 61.
        QTest::newRow("061 local although 61 is a code") << "0612345678"
                                                         << ""
                                                         << "+27612345678";
        // Without a leading 0 the same 61 is read as a country code, so only the plus sign is
        // added.
        QTest::newRow("61 without the 0") << "61412345678"
                                          << ""
                                          << "+61412345678";
        QTest::newRow("already international") << "+447700900123"
                                               << ""
                                               << "+447700900123";
        // A chosen code replaces the default 27, and the local 0 is still dropped: 0201234567 with
        // 44 gives +44201234567.
        QTest::newRow("chosen code") << "0201234567"
                                     << "44"
                                     << "+44201234567";
        QTest::newRow("blanks and brackets") << "(082) 123-4567"
                                             << ""
                                             << "+27821234567";
        // Nothing is left once the zeros are dropped, so there is no number, rather than a bare
        // "+27".
        QTest::newRow("only zeros") << "000"
                                    << ""
                                    << "";
        // Dropping the 0 from these 19 digits leaves 18, and 27 in front makes 20. The first 16
        // are kept, with the country code counted among them and the plus sign not.
        QTest::newRow("too long is cut to 16 digits") << "0821234567891234567"
                                                      << ""
                                                      << "+2782123456789123";
    }
    // Calls the rule directly, with no app or server. "27" is the code used when none is chosen,
    // and value_or() turns a missing result into an empty string so that it can be compared with
    // the "sent" column.
    void phoneConversion() {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(QString, sent);
        QCOMPARE(registration::internationalPhone(typed, chosen, "27").value_or(QString()), sent);
    }

    void passwordSignIn_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << ""
                               << "Please fill in all fields";
        QTest::newRow("wrong password") << "login@example.co.za"
                                        << "Wr0ng!pass"
                                        << "Invalid email or password";
    }
    void passwordSignIn() {
        QFETCH(QString, email);
        QFETCH(QString, pass);
        QFETCH(QString, message);
        // Gives the "wrong password" row an existing account to fail against; without it the row
        // would test an unknown address.
        server.registerUser("login@example.co.za", password);
        AppHarness app(server.baseUrl());
        app.open("/login");
        QVERIFY(app.waitSettled());
        type(app, "email", email);
        type(app, "password", pass);
        click(app, "submit");
        // Waits, because the wrong password is refused by the service and the message comes with
        // its reply.
        QTRY_COMPARE(bannerError(app), message);
        QCOMPARE(app.path(), QString("/login"));
    }

    void expiredTokenResumesWithTheRenewedSet() {
        // The token lifetime is set in the environment before the server starts, so this test
        // needs a server of its own; on the shared one it would shorten the sessions of the other
        // tests too.
        ServerFixture shortLived;
        shortLived.setEnv("NORVY_ACCESS_TOKEN_SECONDS", "1");
        QVERIFY(shortLived.start());
        const QJsonObject payload = shortLived.registerUser("resume@example.co.za", password);
        AppHarness app(shortLived.baseUrl());
        app.storeSession(payload);
        // 1.5 seconds is longer than the 1-second lifetime, so the stored access token has run out
        // before the app first reads it.
        QTest::qWait(1500);
        app.open("/dashboard");
        QVERIFY(app.waitSettled());
        QCOMPARE(app.path(), QString("/dashboard"));
        const QJsonObject stored = app.window().context().store->json("tokens").toObject();
        // Both tokens must differ from the registered ones: renewal hands out a new refresh token
        // along with the access token, and the store has to keep the pair together.
        QVERIFY(stored.value("access_token").toString() !=
                payload.value("tokens").toObject().value("access_token").toString());
        QVERIFY(stored.value("refresh_token").toString() !=
                payload.value("tokens").toObject().value("refresh_token").toString());
    }

    void refusedSessionReturnsToItsScreenAfterSigningIn() {
        const QJsonObject payload = server.registerUser("refused@example.co.za", password);
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/settings/users");
        QVERIFY(app.waitSettled());
        AppContext& ctx = app.window().context();
        // The service stops accepting the session: the stored tokens go bad.
        ctx.store->setValue("tokens", R"({"access_token":"bad.bad.bad","refresh_token":"gone"})");
        // Both stored tokens are bad, so the request is refused and renewal cannot rescue it. That
        // leaves a forced sign-out as the only way on.
        ctx.session->refreshProfile();
        QTRY_COMPARE(app.path(), QString("/login"));
        // The screen the user was on is kept under this key for the sign-in to return to.
        QCOMPARE(ctx.store->value("redirectAfterLogin"), QString("/settings/users"));
        QVERIFY(app.waitSettled());
        type(app, "email", "refused@example.co.za");
        type(app, "password", password);
        click(app, "submit");
        QTRY_COMPARE_WITH_TIMEOUT(app.path(), QString("/settings/users"), 10000);
        // The return path is used once. Left in the store, it would also steer a later sign-in
        // that has nothing to do with this screen.
        QVERIFY(!ctx.store->contains("redirectAfterLogin"));
    }

    void forcedSignOutOnTheSignInScreensStoresNoReturnPath_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("sign-in") << "/login";
        QTest::newRow("sign-up") << "/signup";
    }
    void forcedSignOutOnTheSignInScreensStoresNoReturnPath() {
        QFETCH(QString, path);
        const QJsonObject payload =
            server.registerUser(QStringLiteral("forced%1@example.co.za").arg(path.mid(1)), password);
        AppHarness app(server.baseUrl());
        app.open(path);
        QVERIFY(app.waitSettled());
        AppContext& ctx = app.window().context();
        // Signed in while the screen is still shown (a sign-in completing), the
        // session is refused at once.
        ctx.session->login(payload.value("user").toObject(), payload.value("portfolio").toObject(),
                           payload.value("available_portfolios").toArray(),
                           payload.value("tokens").toObject());
        // login() by itself leaves the route alone, so the sign-out below happens while the
        // sign-in screen is still the current one. No event loop may run between the two calls, or
        // the app could move on first.
        QCOMPARE(app.path(), path);
        ctx.session->forceLogout();
        QVERIFY(!ctx.session->isAuthenticated());
        // A stored /login or /signup would lead the next successful sign-in back to a sign-in
        // screen.
        QVERIFY(!ctx.store->contains("redirectAfterLogin"));
    }

    void signedInUserOnTheSignInScreensGoesOn_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("sign-in") << "/login";
        QTest::newRow("sign-up") << "/signup";
    }
    void signedInUserOnTheSignInScreensGoesOn() {
        QFETCH(QString, path);
        const QJsonObject payload =
            server.registerUser(QStringLiteral("started%1@example.co.za").arg(path.mid(1)), password);
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open(path);
        // Waits for the redirect, since the app was asked for a sign-in screen and has to restore
        // the session before it can leave it.
        QTRY_COMPARE(app.path(), QString("/dashboard"));
        QVERIFY(app.waitSettled());
        // The frame around the screen must follow the redirect and not stay in the bare form.
        QVERIFY(!app.window().frame()->isBare());
    }

    void userWithoutAPortfolioSignsInAndIsLedToCreateOne() {
        const QJsonObject payload = server.registerUser("alone@example.co.za", password);
        const QString token = payload.value("tokens").toObject().value("access_token").toString();
        // Registration also makes a portfolio; deleting it with the user's own token leaves an
        // account that has none.
        const qint64 only = payload.value("portfolio").toObject().value("id").toInteger();
        QVERIFY(server.call("DELETE", QStringLiteral("/portfolios/%1").arg(only), {}, token)
                    .body.value("success")
                    .toBool());
        AppHarness app(server.baseUrl());
        app.open("/login");
        QVERIFY(app.waitSettled());
        type(app, "email", "alone@example.co.za");
        type(app, "password", password);
        click(app, "submit");
        // With no portfolio to show, the sign-in ends on the list where one can be created and not
        // on the dashboard.
        QTRY_COMPARE_WITH_TIMEOUT(app.path(), QString("/portfolios"), 10000);
        QVERIFY(app.window().context().session->isAuthenticated());
        // Being authenticated does not depend on a portfolio: the session holds an empty object
        // here and is still valid, also after the restart below.
        QVERIFY(app.window().context().session->portfolio().isEmpty());
        QVERIFY(app.waitSettled());
        // And the next start resumes that session.
        app.open("/portfolios");
        QVERIFY(app.waitSettled());
        QCOMPARE(app.path(), QString("/portfolios"));
        QVERIFY(app.window().context().session->isAuthenticated());
    }

    // A stored session whose renewal answers late; B signs in meanwhile.
    void lateRestoreAnswerLeavesTheNewSignInAlone_data() {
        QTest::addColumn<QByteArray>("renewal");
        // The refusal comes with HTTP status 200, so only the success flag in the body tells it
        // from an accepted renewal.
        QTest::newRow("refused") << QByteArray(
            R"({"success":false,"message":"Invalid or expired refresh token"})");
        QTest::newRow("accepted") << QByteArray(
            R"({"success":true,"data":{"tokens":{"access_token":"a.eyJleHAiOjQxMDI0NDQ4MDB9.a","refresh_token":"refresh-a-2","token_type":"Bearer"}}})");
    }
    void lateRestoreAnswerLeavesTheNewSignInAlone() {
        QFETCH(QByteArray, renewal);
        ScriptedServer scripted;
        // The answer is held back for 1500 ms, which leaves time for B to sign in while A's
        // renewal is still under way.
        scripted.script("/auth/refresh", {{200, renewal, 1500}});
        // exp 4102444800: the year 2100.
        const QByteArray userB =
            R"({"id":2,"email":"b@example.co.za","first_name":"Bongani","last_name":"B"})";
        scripted.script(
            "/auth/login",
            {{200,
              R"({"success":true,"data":{"user":)" + userB +
                  R"(,"portfolio":{"id":20,"name":"B Traders","role":"owner"},"tokens":{"access_token":"b.eyJleHAiOjQxMDI0NDQ4MDB9.b","refresh_token":"refresh-b","token_type":"Bearer"}}})"}});
        scripted.script("/portfolios",
                        {{200, R"({"success":true,"data":[{"id":20,"name":"B Traders","role":"owner"}]})"}});
        AppHarness app(scripted.baseUrl());
        // Stores A's session before the app opens, so that opening it starts the renewal with
        // refresh-a.
        app.storeValues({{"user", R"({"id":1,"email":"a@example.co.za"})"},
                         {"portfolio", R"({"id":10,"name":"A Holdings"})"},
                         {"tokens", R"({"access_token":"a.eyJleHAiOjF9.a","refresh_token":"refresh-a"})"}});
        app.open("/login");
        QVERIFY(app.waitSettled());
        type(app, "email", "b@example.co.za");
        type(app, "password", password);
        click(app, "submit");
        AppContext& ctx = app.window().context();
        QTRY_COMPARE(app.path(), QString("/dashboard"));
        // Proves that the renewal was really sent, exactly once. Without this the test would also
        // pass if no late answer ever came.
        QTRY_COMPARE_WITH_TIMEOUT(scripted.seenAt("/auth/refresh").size(), 1, 5000);
        // 1800 ms outlasts the 1500 ms delay, so the checks below run after the answer has been
        // handled.
        QTest::qWait(1800); // the renewal's answer arrives
        QCOMPARE(app.path(), QString("/dashboard"));
        QCOMPARE(ctx.session->user().value("email").toString(), QString("b@example.co.za"));
        QCOMPARE(ctx.store->json("user").toObject().value("email").toString(), QString("b@example.co.za"));
        // An accepted answer written blindly would put refresh-a-2 here, and a refused one handled
        // as a sign-out would clear B's tokens. The store and the live session are both checked,
        // as either could be overwritten alone.
        QCOMPARE(ctx.store->json("tokens").toObject().value("refresh_token").toString(),
                 QString("refresh-b"));
        QCOMPARE(ctx.session->tokens().value("refresh_token").toString(), QString("refresh-b"));
    }

    // Replies a service may give to the two password screens' calls.
    void passwordScreensReportRefusals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        const QByteArray top =
            R"({"success":false,"message":"This password reset link is invalid or has expired."})";
        // The outer success flag is true; the failure shows only in the inner one, so a screen
        // that read just the outer flag would report success.
        const QByteArray inData =
            R"({"success":true,"data":{"success":false,"message":"Too many requests"}})";
        const QByteArray inMessage = R"({"success":false,"message":{"message":"Mail is down"}})";
        // With no message in the reply, the screen falls back on its own text, which differs
        // between the two screens.
        const QByteArray bare = R"({"success":false})";
        // Crosses the two screens with the four reply shapes, which makes eight rows.
        for (const auto& [path, endpoint, fallback] :
             {std::tuple{QString("/forgot-password"), QString("/auth/forgot-password"),
                         QString("Failed to request password reset")},
              std::tuple{QString("/reset-password?token=abc"), QString("/auth/reset-password"),
                         QString("Failed to reset password")}}) {
            QTest::newRow(qPrintable(path + " top level"))
                << path << endpoint << top << "This password reset link is invalid or has expired.";
            QTest::newRow(qPrintable(path + " inside data"))
                << path << endpoint << inData << "Too many requests";
            QTest::newRow(qPrintable(path + " message object"))
                << path << endpoint << inMessage << "Mail is down";
            QTest::newRow(qPrintable(path + " no message")) << path << endpoint << bare << fallback;
        }
    }
    void passwordScreensReportRefusals() {
        QFETCH(QString, path);
        QFETCH(QString, endpoint);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        ScriptedServer scripted;
        scripted.script(endpoint, {{200, reply, 0}});
        AppHarness app(scripted.baseUrl());
        app.open(path);
        QVERIFY(app.waitSettled());
        // The first screen asks for an address only, the second for the new password twice. Both
        // passwords match and meet the rules, so the form sends the request.
        if (path.startsWith("/forgot")) {
            type(app, "email", "someone@example.co.za");
        } else {
            type(app, "password", "N3w!password");
            type(app, "confirmation", "N3w!password");
        }
        click(app, "submit");
        QTRY_COMPARE(bannerError(app), shown);
        QCOMPARE(screenOf(app)->findChild<StatusBanners*>()->success(), QString());
        QTest::qWait(timing::scaled(1500) +
                     200); // a reset that failed does not move on to the sign-in screen
        // path() leaves out the query, so the expected value is cut at the question mark:
        // "/reset-password?token=abc" becomes "/reset-password".
        QCOMPARE(app.path(), path.section('?', 0, 0));
    }

    void passwordResetThroughTheScreens() {
        server.registerUser("forgot@example.co.za", password);
        AppHarness app(server.baseUrl());
        app.open("/forgot-password");
        QVERIFY(app.waitSettled());
        type(app, "email", "forgot@example.co.za");
        click(app, "submit");
        QTRY_VERIFY(screenOf(app)->findChild<StatusBanners*>()->success().startsWith("If an account exists"));
        QString token;
        // The outbox may hold mail from other tests, so the address is checked as well. The loop
        // does not stop at a match: the last fitting message in the outbox wins.
        for (const QJsonValue& m : server.outbox()) {
            // The token is percent-encoded in the mailed link, so the pattern admits the % sign.
            // It is decoded here and encoded again for the route below.
            const auto match =
                QRegularExpression("token=([A-Za-z0-9_%-]+)").match(m.toObject().value("body").toString());
            if (m.toObject().value("to").toString() == "forgot@example.co.za" && match.hasMatch())
                token = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        }
        QVERIFY(!token.isEmpty());
        app.window().context().router->navigate("/reset-password?token=" + QUrl::toPercentEncoding(token));
        QVERIFY(app.waitSettled());
        type(app, "password", "N3w!password");
        type(app, "confirmation", "N3w!passworD");
        click(app, "submit");
        // The mismatch is caught on the screen before anything is sent, so the same token still
        // works for the corrected attempt.
        QCOMPARE(bannerError(app), QString("Passwords do not match."));
        type(app, "confirmation", "N3w!password");
        click(app, "submit");
        QTRY_COMPARE(screenOf(app)->findChild<StatusBanners*>()->success(),
                     QString("Your password has been updated. You can now sign in."));
        // After a success the screen moves on to the sign-in by itself, a moment after showing its
        // message.
        QTRY_COMPARE_WITH_TIMEOUT(app.path(), QString("/login"), 3000);
        // Asks the service directly, so the proof that the new password works does not rest on any
        // screen.
        QCOMPARE(server
                     .call("POST", "/auth/login",
                           {{"email", "forgot@example.co.za"}, {"password", "N3w!password"}})
                     .body.value("success")
                     .toBool(),
                 true);
    }

    void resetWithoutAToken() {
        AppHarness app(server.baseUrl());
        app.open("/reset-password");
        QVERIFY(app.waitSettled());
        // The password fields are empty too, yet the missing token is what gets reported: it is
        // checked first, and without asking the service.
        click(app, "submit");
        QCOMPARE(bannerError(app),
                 QString("Missing reset token. Please open this page from the secure link in your email."));
    }
};

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(SignInTest)
#include "test_sign_in.moc"
