// Accounts and sessions over real HTTP: registration, sign-in, renewal,
// password reset, and what stays out of logs and the database.
#include "RawHttp.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

class AuthTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    const QString password = "Str0ng!pass";

    static QString token(const QJsonObject& payload, const char* which = "access_token") {
        return payload.value("tokens").toObject().value(which).toString();
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
    }

    void registerThenSignIn() {
        const QJsonObject reg = server.registerUser("Naledi@Example.co.za", password, "Naledi", "Dlamini");
        QCOMPARE(reg.value("user").toObject().value("email").toString(), "naledi@example.co.za");
        QCOMPARE(reg.value("portfolio").toObject().value("role").toString(), "owner");
        QCOMPARE(reg.value("available_portfolios").toArray().size(), 1);
        QVERIFY(!token(reg, "refresh_token").isEmpty());

        const auto login =
            server.call("POST", "/auth/login", {{"email", "naledi@example.co.za"}, {"password", password}});
        QCOMPARE(login.status, 200);
        QCOMPARE(login.body.value("success").toBool(), true);
        const QJsonObject data = login.body.value("data").toObject();
        QCOMPARE(data.value("user").toObject().value("name").toString(), "Naledi Dlamini");
        QCOMPARE(data.value("portfolio").toObject().value("is_default").toInt(), 1);

        const auto profile = server.call("GET", "/auth/profile", {}, token(data));
        QCOMPARE(profile.status, 200);
        QCOMPARE(
            profile.body.value("data").toObject().value("user").toObject().value("first_name").toString(),
            "Naledi");
        const auto me = server.call("GET", server.baseUrl().chopped(3) + "/auth/me", {}, token(data));
        QCOMPARE(me.status, 200);
        QCOMPARE(me.body.value("data").toObject().value("user").toObject().value("email").toString(),
                 "naledi@example.co.za");
        const auto portfolios = server.call("GET", "/portfolios", {}, token(data));
        QCOMPARE(portfolios.body.value("data").toObject().value("portfolios").toArray().size(), 1);
    }

    void wrongPasswordIsNotA401() {
        server.registerUser("sipho@example.co.za", password);
        for (const QString& email : {QString("sipho@example.co.za"), QString("nobody@example.co.za")}) {
            const auto a =
                server.call("POST", "/auth/login", {{"email", email}, {"password", "Wrong!pass1"}});
            QCOMPARE(a.status, 200);
            QCOMPARE(a.body.value("success").toBool(), false);
            QCOMPARE(a.body.value("message").toString(), "Invalid email or password");
        }
    }

    void registrationRefusals_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        const QJsonObject good{{"first_name", "Ayanda"},
                               {"last_name", "Zulu"},
                               {"email", "ayanda@example.co.za"},
                               {"password", "Str0ng!pass"}};
        auto with = [&](const char* key, const QJsonValue& v) {
            QJsonObject o = good;
            if (v.isUndefined())
                o.remove(key);
            else
                o.insert(key, v);
            return o;
        };
        QTest::newRow("no first name") << with("first_name", QJsonValue::Undefined) << "first_name";
        QTest::newRow("no e-mail") << with("email", "") << "email";
        QTest::newRow("bad e-mail") << with("email", "not an email") << "email";
        QTest::newRow("letters and digits only") << with("password", "abcde1234") << "password";
        QTest::newRow("bad phone") << with("phone", "082-ABC") << "phone";
        QTest::newRow("taken e-mail") << with("email", "naledi@example.co.za") << "email";
    }
    void registrationRefusals() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        const auto a = server.call("POST", "/auth/register", body);
        QCOMPARE(a.status, 422);
        QCOMPARE(a.body.value("success").toBool(true), false);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.constData());
    }

    void sqlMetacharactersAreStoredAsText() {
        const QString nasty = "Robert'); DROP TABLE users;--";
        const auto a = server.call("POST", "/auth/register",
                                   {{"first_name", nasty},
                                    {"last_name", "O'Brien \" \\ %_"},
                                    {"email", "x'or'1'='1@example.co.za"},
                                    {"password", password},
                                    {"phone", "+27821234567"}});
        QCOMPARE(a.status, 201);
        const QJsonObject user = a.body.value("data").toObject().value("user").toObject();
        QCOMPARE(user.value("first_name").toString(), nasty);
        QCOMPARE(user.value("last_name").toString(), "O'Brien \" \\ %_");
        // the users table is still there and sign-in still tells accounts apart
        const auto wrong =
            server.call("POST", "/auth/login", {{"email", "' OR '1'='1"}, {"password", "' OR '1'='1"}});
        QCOMPARE(wrong.body.value("success").toBool(), false);
        QCOMPARE(
            server
                .call("POST", "/auth/login", {{"email", "x'or'1'='1@example.co.za"}, {"password", password}})
                .body.value("success")
                .toBool(),
            true);
    }

    void renewalRotatesAndRefusesReuse() {
        const QJsonObject reg = server.registerUser("thabo@example.co.za", password);
        const QString first = token(reg, "refresh_token");
        const auto renewed = server.call("POST", "/auth/refresh", {{"refresh_token", first}});
        QCOMPARE(renewed.status, 200);
        QCOMPARE(renewed.body.value("success").toBool(), true);
        const QJsonObject set = renewed.body.value("tokens").toObject();
        QCOMPARE(renewed.body.value("data").toObject().value("tokens").toObject(), set);
        QVERIFY(set.value("refresh_token").toString() != first);
        QCOMPARE(server.call("GET", "/auth/profile", {}, set.value("access_token").toString()).status, 200);

        const auto reuse = server.call("POST", "/auth/refresh", {{"refresh_token", first}});
        QCOMPARE(reuse.status, 200); // never 401 on a public route
        QCOMPARE(reuse.body.value("success").toBool(), false);
        QCOMPARE(server.call("POST", "/auth/refresh", {{"refresh_token", "made-up"}})
                     .body.value("success")
                     .toBool(),
                 false);
    }

    void signedRoutesNeedAValidToken_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("none") << "";
        QTest::newRow("garbage") << "abc.def.ghi";
        QTest::newRow("forged signature") << "FORGED";
    }
    void signedRoutesNeedAValidToken() {
        QFETCH(QString, token);
        if (token == "FORGED") {
            const QString real = this->token(server.registerUser("forger@example.co.za", password));
            QStringList parts = real.split('.');
            parts[2] = parts[2].left(parts[2].size() - 2) + (parts[2].endsWith("AA") ? "BB" : "AA");
            token = parts.join('.');
        }
        const auto a = server.call("GET", "/auth/profile", {}, token);
        QCOMPARE(a.status, 401);
        QCOMPARE(a.body.value("success").toBool(true), false);
    }

    void expiredAccessTokenThenRenewal() {
        ServerFixture shortLived;
        shortLived.setEnv("NORVY_ACCESS_TOKEN_SECONDS", "2");
        QVERIFY(shortLived.start(
            {"--threads", "1"})); // one worker: the token's second check is on the thread of its first
        const QJsonObject reg = shortLived.registerUser("zanele@example.co.za", password);
        QCOMPARE(shortLived.call("GET", "/auth/profile", {}, token(reg)).status, 200);
        QTest::qWait(3100);
        QCOMPARE(shortLived.call("GET", "/auth/profile", {}, token(reg)).status, 401);
        const auto renewed =
            shortLived.call("POST", "/auth/refresh", {{"refresh_token", token(reg, "refresh_token")}});
        QCOMPARE(renewed.body.value("success").toBool(), true);
        QCOMPARE(shortLived
                     .call("GET", "/auth/profile", {},
                           renewed.body.value("tokens").toObject().value("access_token").toString())
                     .status,
                 200);
    }

    void passwordResetEndToEnd() {
        const QJsonObject reg = server.registerUser("lindiwe@example.co.za", password);
        const QString answer = "If an account exists with that email, a password reset link has been sent.";
        for (const char* email : {"lindiwe@example.co.za", "ghost@example.co.za"}) {
            const auto a = server.call("POST", "/auth/forgot-password", {{"email", email}});
            QCOMPARE(a.status, 200);
            QCOMPARE(a.body.value("message").toString(),
                     answer); // the same whether the account exists or not
        }
        const QJsonArray mail = server.outbox();
        QCOMPARE(mail.size(), 1);
        QCOMPARE(mail.at(0).toObject().value("to").toString(), "lindiwe@example.co.za");
        const auto m = QRegularExpression("http://norvy\\.test/reset-password\\?token=([A-Za-z0-9_%-]+)")
                           .match(mail.at(0).toObject().value("body").toString());
        QVERIFY(m.hasMatch());
        const QString resetToken = QUrl::fromPercentEncoding(m.captured(1).toUtf8());

        QCOMPARE(
            server.call("POST", "/auth/reset-password", {{"token", resetToken}, {"password", "weak"}}).status,
            422);
        const auto reset = server.call("POST", "/auth/reset-password",
                                       {{"token", resetToken}, {"password", "N3w!password"}});
        QCOMPARE(reset.status, 200);
        QCOMPARE(reset.body.value("success").toBool(), true);
        // single use; old password gone; old sessions ended
        QCOMPARE(
            server.call("POST", "/auth/reset-password", {{"token", resetToken}, {"password", "An0ther!pass"}})
                .status,
            422);
        QCOMPARE(
            server.call("POST", "/auth/login", {{"email", "lindiwe@example.co.za"}, {"password", password}})
                .body.value("success")
                .toBool(),
            false);
        QCOMPARE(server
                     .call("POST", "/auth/login",
                           {{"email", "lindiwe@example.co.za"}, {"password", "N3w!password"}})
                     .body.value("success")
                     .toBool(),
                 true);
        QCOMPARE(server.call("POST", "/auth/refresh", {{"refresh_token", token(reg, "refresh_token")}})
                     .body.value("success")
                     .toBool(),
                 false);
        QCOMPARE(server.call("GET", "/auth/profile", {}, token(reg)).status,
                 401); // its access token too, at once
    }

    void resetEndsOlderLinks() {
        server.registerUser("two.links@example.co.za", password);
        for (int i = 0; i < 2; ++i)
            server.call("POST", "/auth/forgot-password", {{"email", "two.links@example.co.za"}});
        QStringList links;
        for (const QJsonValue& m : server.outbox()) {
            const auto match =
                QRegularExpression("token=([A-Za-z0-9_%-]+)").match(m.toObject().value("body").toString());
            if (m.toObject().value("to").toString() == "two.links@example.co.za" && match.hasMatch())
                links << QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        }
        QCOMPARE(links.size(), 2);
        QCOMPARE(
            server.call("POST", "/auth/reset-password", {{"token", links[1]}, {"password", "N3w!password"}})
                .status,
            200);
        QCOMPARE(
            server.call("POST", "/auth/reset-password", {{"token", links[0]}, {"password", "An0ther!pass"}})
                .status,
            422);
    }

    void resetMailIsLimited() {
        // asked from an address of its own, so other tests' requests do not count
        server.registerUser("flooded@example.co.za", password);
        const int port = raw_http::portOf(server.baseUrl());
        auto ask = [&](const QString& email) {
            return raw_http::send(port,
                                  raw_http::request("POST", "/v1/auth/forgot-password", {{"email", email}}),
                                  30000, "127.0.0.4")
                .status;
        };
        for (int i = 0; i < 6; ++i)
            QCOMPARE(ask("flooded@example.co.za"), 200);
        int sent = 0;
        for (const QJsonValue& m : server.outbox())
            sent += m.toObject().value("to").toString() == "flooded@example.co.za";
        QCOMPARE(sent, 3);
        // one source asking for many accounts is stopped too
        int status = 200;
        for (int i = 0; i < 12 && status == 200; ++i)
            status = ask(QStringLiteral("nobody%1@example.co.za").arg(i));
        QCOMPARE(status, 429);
    }

    void signOutEndsTheSessionAtOnce() {
        const QJsonObject reg = server.registerUser("leaving@example.co.za", password);
        const auto other =
            server.call("POST", "/auth/login", {{"email", "leaving@example.co.za"}, {"password", password}});
        const QString otherAccess = token(other.body.value("data").toObject());
        QCOMPARE(server.call("GET", "/auth/profile", {}, token(reg)).status, 200);
        QCOMPARE(
            server.call("POST", "/auth/logout", {{"refresh_token", token(reg, "refresh_token")}}, token(reg))
                .status,
            200);
        QCOMPARE(server.call("GET", "/auth/profile", {}, token(reg)).status, 401);
        QCOMPARE(server.call("POST", "/auth/refresh", {{"refresh_token", token(reg, "refresh_token")}})
                     .body.value("success")
                     .toBool(),
                 false);
        // a session on another device goes on
        QCOMPARE(server.call("GET", "/auth/profile", {}, otherAccess).status, 200);
    }

    void ownerSignsInDespiteAStrangersLock() {
        server.registerUser("owner.lock@example.co.za", password);
        QCOMPARE(
            server
                .call("POST", "/auth/login", {{"email", "owner.lock@example.co.za"}, {"password", password}})
                .body.value("success")
                .toBool(),
            true); // this address is now known to the account
        // ten failures from elsewhere lock the account for strangers, not for its owner's address
        const QByteArray guess = raw_http::request(
            "POST", "/v1/auth/login", {{"email", "owner.lock@example.co.za"}, {"password", "Wrong!pass1"}});
        raw_http::Answer last;
        for (int i = 0; i < 11; ++i)
            last = raw_http::send(raw_http::portOf(server.baseUrl()), guess, 30000, "127.0.0.3");
        QCOMPARE(last.status, 429);
        QCOMPARE(
            server
                .call("POST", "/auth/login", {{"email", "owner.lock@example.co.za"}, {"password", password}})
                .body.value("success")
                .toBool(),
            true);
    }

    void shortSecretKeyIsRefused() {
        ServerFixture weak;
        weak.setEnv("NORVY_SECRET_KEY", QString::fromLatin1(QByteArray("k").toBase64()));
        QVERIFY(!weak.start());
        QVERIFY(weak.log().contains("at least 32 bytes"));
    }

    void anotherUsersPortfolioIsNotFound() {
        const QJsonObject owner = server.registerUser("owner@example.co.za", password);
        const QJsonObject other = server.registerUser("other@example.co.za", password);
        const qint64 pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QString path = QStringLiteral("/portfolios/%1/permissions/definitions").arg(pid);
        QCOMPARE(server.call("GET", path, {}, token(owner)).status, 200);
        const auto refused = server.call("GET", path, {}, token(other));
        QCOMPARE(refused.status, 404);
        QVERIFY(!refused.raw.contains("owner@example.co.za"));
        QCOMPARE(server.call("GET", "/portfolios/abc/permissions/definitions", {}, token(other)).status, 404);
    }

    void repeatedFailuresAreSlowedThenRefused() {
        server.registerUser("target@example.co.za", password);
        int status = 0;
        for (int i = 0; i < 11 && status != 429; ++i)
            status = server
                         .call("POST", "/auth/login",
                               {{"email", "target@example.co.za"}, {"password", "Wrong!1aa"}})
                         .status;
        QCOMPARE(status, 429);
        // even the right password waits out the lock
        const auto locked =
            server.call("POST", "/auth/login", {{"email", "target@example.co.za"}, {"password", password}});
        QCOMPARE(locked.status, 429);
        QVERIFY(locked.body.value("message").toString().contains("Too many"));
    }

    void noSecretInLogOrDatabase() {
        const QJsonObject reg = server.registerUser("secret@example.co.za", "Sup3r$ecretPass");
        server.call("POST", "/auth/forgot-password", {{"email", "secret@example.co.za"}});
        QString resetToken;
        for (const QJsonValue& m : server.outbox()) {
            const auto match =
                QRegularExpression("token=([A-Za-z0-9_%-]+)").match(m.toObject().value("body").toString());
            if (match.hasMatch() && m.toObject().value("to").toString() == "secret@example.co.za")
                resetToken = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        }
        QVERIFY(!resetToken.isEmpty());
        const QByteArray db = server.databaseDump();
        const QString log = server.log();
        for (const QString& secret :
             {QString("Sup3r$ecretPass"), token(reg), token(reg, "refresh_token"), resetToken}) {
            QVERIFY2(!db.contains(secret.toUtf8()), qPrintable("database holds " + secret.left(8)));
            QVERIFY2(!log.contains(secret), qPrintable("log holds " + secret.left(8)));
        }
        QVERIFY(log.contains("POST /v1/auth/login"));
    }
};

QTEST_GUILESS_MAIN(AuthTest)
#include "test_auth.moc"
