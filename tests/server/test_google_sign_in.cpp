// Google sign-in on the service: ID tokens from a stand-in issuer on loopback
// with its own keys, checked by signature, issuer, audience, expiry and the
// verified e-mail; new accounts made, existing ones linked by e-mail.
#include "ServerFixture.h"
#include "StandInIssuer.h"

#include <QDateTime>
#include <QtTest>

// One service and one token issuer run side by side: initTestCase points the service at the issuer
// through its environment, google() mints a token and posts it to the sign-in route, and the slots
// judge the answer. The server and its database are shared and Qt Test runs the slots in order of
// declaration, so accounts made by one slot are still there for the next.
class GoogleSignInTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    StandInIssuer issuer;

    // Fields in extra travel beside the token, such as an affiliate code. The token is inserted
    // last, so it would replace an id_token given in extra.
    ServerFixture::Answer google(const QJsonObject& claims, const QJsonObject& extra = {},
                                 bool otherKey = false) {
        QJsonObject body = extra;
        body.insert("id_token", issuer.mint(claims, otherKey));
        return server.call("POST", "/auth/google", body);
    }
    // A missing member gives an empty object and in the end 0, so a refused answer yields 0 rather
    // than an error. Check success on one side before comparing two ids, or two refusals would
    // look like the same user.
    static qint64 userId(const ServerFixture::Answer& a) {
        return a.body.value("data").toObject().value("user").toObject().value("id").toInteger();
    }

private slots:
    void initTestCase() {
        if (!ServerFixture::postgresMissing().isEmpty()) QSKIP(qPrintable(ServerFixture::postgresMissing()));
        // Both variables must be set before start(), since a process receives its environment when
        // it is launched.
        server.setEnv("NORVY_GOOGLE_CLIENT_ID", issuer.clientId);
        server.setEnv("NORVY_GOOGLE_ISSUER", issuer.url());
        QVERIFY(server.start());
    }

    void newAccountGetsAPortfolioAndSignsInAgain() {
        const auto first = google(issuer.person, {{"affiliate_code", "PARTNER7"}});
        QVERIFY2(first.body.value("success").toBool(), first.raw.constData());
        const QJsonObject data = first.body.value("data").toObject();
        QCOMPARE(data.value("user").toObject().value("email").toString(),
                 QString("thandi.nkosi@example.co.za"));
        QCOMPARE(data.value("user").toObject().value("first_name").toString(), QString("Thandi"));
        QCOMPARE(data.value("portfolio").toObject().value("role").toString(), QString("owner"));
        QVERIFY(!data.value("tokens").toObject().value("access_token").toString().isEmpty());
        // The same claims come again without the affiliate code. A second account would have
        // another id, and a refusal would give 0, so this one comparison covers both.
        const auto again = google(issuer.person);
        QCOMPARE(userId(again), userId(first));
        // The account has no password until its owner sets one.
        const auto password = server.call(
            "POST", "/auth/login", {{"email", "thandi.nkosi@example.co.za"}, {"password", "Str0ng!pass"}});
        QCOMPARE(password.body.value("success").toBool(), false);
    }

    void existingAccountIsLinkedByItsEmail() {
        const QJsonObject registered = server.registerUser("sipho.dlamini@example.co.za");
        const qint64 id = registered.value("user").toObject().value("id").toInteger();
        QJsonObject person = issuer.person;
        // The new subject matches no earlier sign-in, which leaves the e-mail as the link to the
        // registered account. Its capitals differ from the registered spelling, so the match has
        // to ignore case.
        person.insert("sub", "220000000000000000001");
        person.insert("email", "Sipho.Dlamini@example.co.za");
        const auto linked = google(person);
        QVERIFY2(linked.body.value("success").toBool(), linked.raw.constData());
        QCOMPARE(userId(linked), id);
        // Linking must leave the password in place: the one the account was registered with still
        // signs in.
        QCOMPARE(server
                     .call("POST", "/auth/login",
                           {{"email", "sipho.dlamini@example.co.za"}, {"password", "Str0ng!pass"}})
                     .body.value("success")
                     .toBool(),
                 true);
    }

    void refusals_data() {
        QTest::addColumn<QJsonObject>("claims");
        QTest::addColumn<bool>("otherKey");
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QJsonObject fresh{
            {"sub", "330000000000000000003"}, {"email", "refused@example.co.za"}, {"email_verified", true}};
        // Copies the good claims and sets one of them, so a refused row can be traced to that
        // claim.
        auto with = [fresh](const char* key, const QJsonValue& v) {
            QJsonObject c = fresh;
            c.insert(key, v);
            return c;
        };
        // The claims are untouched here; the signing key alone is wrong.
        QTest::newRow("signed with an unpublished key") << fresh << true;
        QTest::newRow("another client's token") << with("aud", "someone-else.apps.example") << false;
        // Two minutes in the past, so a clock tolerance of 120 seconds or more would let this row
        // through.
        QTest::newRow("expired") << with("exp", now - 120) << false;
        QTest::newRow("another issuer") << with("iss", "https://issuer.example") << false;
        QTest::newRow("e-mail not verified") << with("email_verified", false) << false;
    }
    void refusals() {
        QFETCH(QJsonObject, claims);
        QFETCH(bool, otherKey);
        const auto a = google(claims, {}, otherKey);
        // A refused token is answered with status 200 and success false, so the status alone
        // doesn't tell a refusal from a sign-in.
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body.value("success").toBool(), false);
        QVERIFY(!a.body.value("data").toObject().contains("tokens"));
        // Nothing was made for the refused address.
        QVERIFY(!server.databaseDump().contains("refused@example.co.za"));
    }

    void malformedTokens_data() {
        QTest::addColumn<QString>("token");
        const QString good = issuer.mint(issuer.person);
        const QStringList parts = good.split('.');
        // The header is 33 bytes, a multiple of three, so it encodes to 44 characters with no
        // trailing equals signs to strip.
        const QByteArray none =
            QByteArray(R"({"alg":"none","kid":"stand-in-1"})").toBase64(QByteArray::Base64UrlEncoding);
        QTest::newRow("not a token") << "hello";
        // The payload is a valid one and the final dot leaves an empty third part, so the token
        // keeps its three-part shape.
        QTest::newRow("algorithm none") << QString::fromLatin1(none) + '.' + parts[1] + '.';
        // This signature is genuine but was made over another payload, so it must fail against
        // these two parts.
        QTest::newRow("signature of another token")
            << parts[0] + '.' + parts[1] + '.' + issuer.mint({{"sub", "1"}}).split('.')[2];
    }
    void malformedTokens() {
        QFETCH(QString, token);
        const auto a = server.call("POST", "/auth/google", {{"id_token", token}});
        QCOMPARE(a.body.value("success").toBool(), false);
    }

    void serverWithoutAClientRefuses() {
        // A second service, started without the client id and issuer settings. It answers 501,
        // unlike the 200 of a refused token, even though the token is well formed.
        ServerFixture plain;
        QVERIFY(plain.start());
        const auto a = plain.call("POST", "/auth/google", {{"id_token", issuer.mint(issuer.person)}});
        QCOMPARE(a.status, 501);
        QCOMPARE(a.body.value("success").toBool(), false);
    }
};

QTEST_MAIN(GoogleSignInTest)
#include "test_google_sign_in.moc"
