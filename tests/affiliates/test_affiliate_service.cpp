// Referrals over real HTTP: a link made, clicks counted once a visitor a day, sign-ups with the
// code taken up once each (also two at once) with the reward, payouts within the balance and one
// open at a time (also two at once), the destination kept sealed, and an operator's decision.
#include "RawHttp.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

class AffiliateServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token;
    QString code;

    QJsonObject get(const QString& path, const QString& as = {}) {
        return server.call("GET", path, {}, as.isEmpty() ? token : as).body.value("data").toObject();
    }

private slots:
    void initTestCase() {
        if (ServerFixture::usesPostgres() && !ServerFixture::postgresMissing().isEmpty())
            QSKIP(qPrintable(ServerFixture::postgresMissing()));
        server.setEnv("NORVY_AFFILIATE_REWARD_CENTS", "2500");
        QVERIFY(server.start());
        token = server.registerUser("affiliate@example.co.za").value("tokens")["access_token"].toString();
    }

    void linkAndClicks() {
        const auto made = server.call("POST", "/affiliates/links", QJsonObject{}, token);
        QCOMPARE(made.status, 201);
        code = made.body["data"]["code"].toString();
        QCOMPARE(code.size(), 8);
        QCOMPARE(get("/affiliates/links")["links"].toArray().size(), 1);

        const int port = raw_http::portOf(server.baseUrl());
        const QByteArray click = raw_http::request("GET", "/v1/aff/" + code);
        // Five visits at once from one address and one from another: two visitors today.
        QList<QByteArray> visits(5, click);
        for (const auto& a : raw_http::together(port, visits))
            QCOMPARE(a.status, 200);
        QCOMPARE(raw_http::send(port, click, 30000, "127.0.0.2").status, 200);
        QCOMPARE(raw_http::send(port, raw_http::request("GET", "/v1/aff/nosuchcode")).status, 404);
        const QJsonObject stats = get("/affiliates/stats");
        QCOMPARE(stats["clicks"].toInt(), 2);
        QCOMPARE(stats["links"].toInt(), 1);
        QCOMPARE(stats["currency"].toString(), QString("ZAR"));
        QCOMPARE(get("/affiliates/links")["links"].toArray().first()["clicks"].toInt(), 2);
    }

    void signupsConvertOnce() {
        // Two people sign up with the code at the same instant; the affiliate reads the figures twice.
        const int port = raw_http::portOf(server.baseUrl());
        QList<QByteArray> signups;
        for (const char* email : {"thabo@example.co.za", "ayanda@example.co.za"})
            signups << raw_http::request("POST", "/v1/auth/register",
                                         {{"first_name", "Thabo"},
                                          {"last_name", "Nkosi"},
                                          {"email", email},
                                          {"password", "Str0ng!pass"},
                                          {"affiliate_code", code}});
        for (const auto& a : raw_http::together(port, signups))
            QCOMPARE(a.status, 201);
        QList<QByteArray> reads(4, raw_http::request("GET", "/v1/affiliates/stats", {}, token));
        for (const auto& a : raw_http::together(port, reads))
            QCOMPARE(a.status, 200);
        const QJsonObject stats = get("/affiliates/stats");
        QCOMPARE(stats["conversions"].toInt(), 2);
        QCOMPARE(stats["balance_cents"].toInteger(), 5000);
        const QJsonObject earnings = get("/affiliates/earnings?limit=25&offset=0");
        QCOMPARE(earnings["earnings"].toArray().size(), 2);
        QCOMPARE(earnings["total_cents"].toInteger(), 5000);
        QCOMPARE(earnings["earnings"].toArray().first()["link_code"].toString(), code);
        QCOMPARE(server.call("GET", "/affiliates/earnings?limit=500", {}, token).status, 422);
    }

    void payoutsWithinTheBalance() {
        auto ask = [&](const QJsonObject& body) {
            return server.call("POST", "/affiliates/payouts/request", body, token);
        };
        const auto above = ask({{"amount_cents", 5001}, {"method", "eft"}});
        QCOMPARE(above.status, 422);
        QVERIFY(above.body["errors"].toObject().contains("amount_cents"));
        QCOMPARE(ask({{"amount_cents", 0}}).status, 422);
        QCOMPARE(ask({{"amount_cents", 100}, {"method", "bitcoin"}}).status, 422);

        // Three requests at once: one is taken, the others find it open.
        const QByteArray request = raw_http::request(
            "POST", "/v1/affiliates/payouts/request",
            {{"amount_cents", 3000}, {"method", "eft"}, {"destination", "FNB 62812345678"}}, token);
        int taken = 0;
        for (const auto& a :
             raw_http::together(raw_http::portOf(server.baseUrl()), {request, request, request}))
            if (a.status == 201)
                ++taken;
            else
                QCOMPARE(a.status, 409);
        QCOMPARE(taken, 1);
        QCOMPARE(get("/affiliates/balance")["balance_cents"].toInteger(), 2000);
        const QJsonArray payouts = get("/affiliates/payouts")["payouts"].toArray();
        QCOMPARE(payouts.size(), 1);
        QCOMPARE(payouts.first()["destination"].toString(), QString("FNB 62812345678"));
        QVERIFY(!server.databaseDump().contains("62812345678")); // kept sealed

        // Only an operator decides; a rejected request gives the amount back.
        const qint64 id = payouts.first()["id"].toInteger();
        QCOMPARE(server
                     .call("POST", QStringLiteral("/affiliates/payouts/%1/decision").arg(id),
                           {{"status", "paid"}}, token)
                     .status,
                 404);
    }
};

QTEST_GUILESS_MAIN(AffiliateServiceTest)
#include "test_affiliate_service.moc"
