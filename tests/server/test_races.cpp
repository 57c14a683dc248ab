// Many calls at the same instant, each on its own connection: one wins, the others hear the
// same refusal a repeat after it would, and nobody hears a failure of the service.
#include "RawHttp.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

class RaceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    int port = 0;
    const QString password = "Str0ng!pass";

    static QString tokenOf(const QJsonObject& payload, const char* which = "access_token") {
        return payload.value("tokens").toObject().value(which).toString();
    }
    static qint64 pidOf(const QJsonObject& payload) {
        return payload.value("portfolio").toObject().value("id").toInteger();
    }
    QString path(const QString& below) const { return "/v1" + below; }

    // "status message" → how many answered so, for the closing note and the failure text.
    static QMap<QString, int> tally(const QList<raw_http::Answer>& answers) {
        QMap<QString, int> out;
        for (const auto& a : answers)
            ++out[QStringLiteral("%1 %2").arg(a.status).arg(a.body.value("message").toString())];
        return out;
    }
    static QString describe(const QMap<QString, int>& t) {
        QStringList parts;
        for (auto it = t.begin(); it != t.end(); ++it)
            parts << QStringLiteral("%1 × %2").arg(it.value()).arg(it.key());
        return parts.join("; ");
    }
    static int count(const QList<raw_http::Answer>& answers,
                     const std::function<bool(const raw_http::Answer&)>& test) {
        return int(std::count_if(answers.begin(), answers.end(), test));
    }
    static bool serverFailed(const raw_http::Answer& a) { return a.status == 0 || a.status >= 500; }

    QString lastMailToken(const QString& to, const QString& marker) {
        QString token;
        for (const QJsonValue& m : server.outbox()) {
            const auto match = QRegularExpression(marker + "token=([A-Za-z0-9_%-]+)")
                                   .match(m.toObject().value("body").toString());
            if (match.hasMatch() && m.toObject().value("to").toString() == to)
                token = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        }
        return token;
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // workers enough that twenty sign-ups at once all wait for a hash instead of being turned away
        QVERIFY(server.start({"--threads", "32"}));
        port = raw_http::portOf(server.baseUrl());
    }

    void registrationsOfOneEmail() {
        const QByteArray req = raw_http::request("POST", path("/auth/register"),
                                                 {{"first_name", "Thandi"},
                                                  {"last_name", "Nkosi"},
                                                  {"email", "thandi@example.co.za"},
                                                  {"password", password}});
        const auto answers = raw_http::together(port, QList<QByteArray>(20, req));
        const auto t = tally(answers);
        qInfo().noquote() << "20 registrations of one e-mail:" << describe(t);
        QCOMPARE(count(answers, [](const auto& a) { return a.status == 201; }), 1);
        QCOMPARE(count(answers,
                       [](const auto& a) {
                           return a.status == 422 && a.body.value("errors").toObject().contains("email");
                       }),
                 19);
    }

    void oneResetLinkUsedAtOnce() {
        server.registerUser("reset.race@example.co.za", password);
        QCOMPARE(server.call("POST", "/auth/forgot-password", {{"email", "reset.race@example.co.za"}}).status,
                 200);
        const QString token = lastMailToken("reset.race@example.co.za", "reset-password\\?");
        QVERIFY(!token.isEmpty());
        const auto answers = raw_http::together(
            port, QList<QByteArray>(10, raw_http::request("POST", path("/auth/reset-password"),
                                                          {{"token", token}, {"password", "N3w!password"}})));
        qInfo().noquote() << "one reset link used 10 times at once:" << describe(tally(answers));
        QCOMPARE(count(answers, [](const auto& a) { return a.status == 200; }), 1);
        QCOMPARE(count(answers, [](const auto& a) { return a.status == 422; }), 9);
    }

    void renewals() {
        // thirty users renewing at once all succeed; one token renewed ten times at once wins once
        QList<QByteArray> requests;
        QString shared;
        for (int i = 0; i < 30; ++i) {
            const QJsonObject reg =
                server.registerUser(QStringLiteral("renew%1@example.co.za").arg(i), password);
            if (i == 0)
                shared = tokenOf(reg, "refresh_token");
            else
                requests << raw_http::request("POST", path("/auth/refresh"),
                                              {{"refresh_token", tokenOf(reg, "refresh_token")}});
        }
        const auto many = raw_http::together(port, requests);
        qInfo().noquote() << "29 users renewing at once:" << describe(tally(many));
        QCOMPARE(
            count(many, [](const auto& a) { return a.status == 200 && a.body.value("success").toBool(); }),
            29);

        const auto same =
            raw_http::together(port, QList<QByteArray>(10, raw_http::request("POST", path("/auth/refresh"),
                                                                             {{"refresh_token", shared}})));
        qInfo().noquote() << "one refresh token renewed 10 times at once:" << describe(tally(same));
        QCOMPARE(
            count(same, [](const auto& a) { return a.status == 200 && a.body.value("success").toBool(); }),
            1);
        QCOMPARE(
            count(same, [](const auto& a) { return a.status == 200 && !a.body.value("success").toBool(); }),
            9);
    }

    void rolesWithOneName() {
        const QJsonObject owner = server.registerUser("roles.race@example.co.za", password);
        const QByteArray req =
            raw_http::request("POST", path(QStringLiteral("/portfolios/%1/roles").arg(pidOf(owner))),
                              {{"name", "Bookkeeper"}}, tokenOf(owner));
        const auto answers = raw_http::together(port, QList<QByteArray>(20, req));
        qInfo().noquote() << "20 role creations with one name:" << describe(tally(answers));
        QCOMPARE(count(answers, [](const auto& a) { return a.status == 201; }), 1);
        QCOMPARE(count(answers, [](const auto& a) { return a.status == 422; }), 19);
        const auto roles =
            server.call("GET", QStringLiteral("/portfolios/%1/roles").arg(pidOf(owner)), {}, tokenOf(owner));
        int named = 0;
        for (const QJsonValue& v : roles.body.value("data").toObject().value("roles").toArray())
            named += v.toObject().value("name").toString() == "Bookkeeper";
        QCOMPARE(named, 1);
    }

    void oneInvitationAcceptedAtOnce() {
        const QJsonObject owner = server.registerUser("inviter@example.co.za", password);
        const QJsonObject guest = server.registerUser("guest@example.co.za", password);
        const qint64 pid = pidOf(owner);
        QCOMPARE(server
                     .call("POST", QStringLiteral("/portfolios/%1/invite").arg(pid),
                           {{"email", "guest@example.co.za"}}, tokenOf(owner))
                     .status,
                 201);
        const QString token = lastMailToken("guest@example.co.za", "accept-invite\\?");
        QVERIFY(!token.isEmpty());
        const auto answers = raw_http::together(
            port, QList<QByteArray>(20, raw_http::request("POST", path("/portfolios/invitations/accept"),
                                                          {{"token", token}}, tokenOf(guest))));
        qInfo().noquote() << "one invitation accepted 20 times at once:" << describe(tally(answers));
        QCOMPARE(count(answers, [](const auto& a) { return a.status == 200; }), 1);
        // Each loser hears why, as it would a moment later: never a bare conflict.
        QCOMPARE(count(answers,
                       [](const auto& a) {
                           const QString why = a.body.value("message").toString();
                           return (a.status == 422 && why.contains("already accepted")) ||
                                  (a.status == 409 && why.contains("Already a member"));
                       }),
                 19);
    }

    void parallelWrongPasswords() {
        server.registerUser("guessed@example.co.za", password);
        const auto answers = raw_http::together(
            port, QList<QByteArray>(40, raw_http::request("POST", path("/auth/login"),
                                                          {{"email", "guessed@example.co.za"},
                                                           {"password", "Wrong!pass1"}})));
        qInfo().noquote() << "40 wrong passwords at once:" << describe(tally(answers));
        const int checked = count(answers, [](const auto& a) { return a.status == 200; });
        QVERIFY2(checked <= 10, qPrintable(QString::number(checked) + " passwords were checked"));
        QCOMPARE(count(answers, [](const auto& a) { return a.status == 429 || a.status == 503; }),
                 40 - checked);
    }

    void mixedLoadNeverFails() {
        // readers, writers and renewals together: every answer is a deliberate one
        const QJsonObject owner = server.registerUser("mixed@example.co.za", password);
        const QString clients = path(QStringLiteral("/portfolios/%1/clients").arg(pidOf(owner)));
        QList<QByteArray> requests;
        for (int i = 0; i < 12; ++i) {
            const QJsonObject user =
                server.registerUser(QStringLiteral("mixed%1@example.co.za").arg(i), password);
            requests << raw_http::request("POST", path("/auth/refresh"),
                                          {{"refresh_token", tokenOf(user, "refresh_token")}});
            requests << raw_http::request("POST", clients,
                                          {{"first_name", "Sipho"},
                                           {"last_name", QStringLiteral("Client%1").arg(i)},
                                           {"email", QStringLiteral("client%1@example.co.za").arg(i)},
                                           {"company", "Firm"},
                                           {"address", "1 Main Road"},
                                           {"city", "Durban"},
                                           {"state", "KwaZulu-Natal"},
                                           {"zip_code", "4001"}},
                                          tokenOf(owner));
            requests << raw_http::request("GET", clients, {}, tokenOf(owner));
            requests << raw_http::request("GET", path("/portfolios"), {}, tokenOf(owner));
        }
        const auto answers = raw_http::together(port, requests);
        qInfo().noquote() << "mixed load of 48:" << describe(tally(answers));
        QCOMPARE(count(answers, serverFailed), 0);
        QCOMPARE(count(answers,
                       [](const auto& a) { return a.body.value("message").toString() == "Token refreshed"; }),
                 12);
        QCOMPARE(count(answers, [](const auto& a) { return a.status == 201; }), 12);
    }
};

QTEST_GUILESS_MAIN(RaceTest)
#include "test_races.moc"
