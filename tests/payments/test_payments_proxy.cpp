// PayFast's notifications behind a real nginx on loopback, as the README sets the service up:
// with nginx's address as a trusted proxy the service reads who sent the notification from
// X-Forwarded-For and records it; without the setting it sees only nginx and refuses it; and a
// sender cannot pass itself off as PayFast by writing the header itself.
#include "NginxProxy.h"
#include "PayFastStandIn.h"
#include "ServerFixture.h"
#include "http/ForwardedFor.h"

#include <QDate>
#include <QJsonArray>
#include <QtTest>

namespace {
const QString kPassphrase = "jt7NOE43FZPn";
const char* const kPayFast = "127.0.0.2"; // where PayFast's notifications come from in these tests
} // namespace

class PaymentsProxyTest : public QObject {
    Q_OBJECT
    PayFastStandIn payfast;

    struct Business {
        QString token, invoices;
        qint64 iid = 0;
        QJsonObject session;
    };
    // A portfolio with a PayFast gateway and one invoice whose payment session is prepared.
    Business prepare(ServerFixture& server) {
        Business b;
        const QJsonObject payload = server.registerUser("accounts@cederberg-tours.co.za");
        b.token = payload.value("tokens").toObject().value("access_token").toString();
        const qint64 pid = payload.value("portfolio").toObject().value("id").toInteger();
        b.invoices = QStringLiteral("/portfolios/%1/invoices").arg(pid);
        const qint64 client = server
                                  .call("POST", QStringLiteral("/portfolios/%1/clients").arg(pid),
                                        {{"first_name", "Anele"},
                                         {"last_name", "Zulu"},
                                         {"email", "anele@example.co.za"},
                                         {"company", "Zulu Guest House"},
                                         {"address", "8 Church Street"},
                                         {"city", "Clanwilliam"},
                                         {"state", "Western Cape"},
                                         {"zip_code", "8135"}},
                                        b.token)
                                  .body.value("data")
                                  .toObject()
                                  .value("client")
                                  .toObject()
                                  .value("id")
                                  .toInteger();
        server.call("POST", QStringLiteral("/portfolios/%1/payment-gateways").arg(pid),
                    {{"gateway_type", "payfast"},
                     {"merchant_id", "10000100"},
                     {"merchant_key", "46f0cd694581a"},
                     {"passphrase", kPassphrase},
                     {"test_mode", true},
                     {"is_default", true}},
                    b.token);
        b.iid = server
                    .call("POST", b.invoices,
                          {{"client_id", client},
                           {"status", "sent"},
                           {"issue_date", QDate::currentDate().toString("yyyy-MM-dd")},
                           {"items", QJsonArray{QJsonObject{{"description", "Two nights, half board"},
                                                            {"quantity", 1},
                                                            {"unit_price", "1800.00"}}}}},
                          b.token)
                    .body.value("data")
                    .toObject()
                    .value("invoice")
                    .toObject()
                    .value("id")
                    .toInteger();
        b.session =
            server
                .call("POST", QStringLiteral("%1/%2/payment-session").arg(b.invoices).arg(b.iid), {}, b.token)
                .body.value("data")
                .toObject();
        return b;
    }
    QString invoiceStatus(ServerFixture& server, const Business& b) {
        return server.call("GET", QStringLiteral("%1/%2").arg(b.invoices).arg(b.iid), {}, b.token)
            .body.value("data")
            .toObject()
            .value("invoice")
            .toObject()
            .value("status")
            .toString();
    }
    QByteArray signedNotification(const Business& b) {
        return PayFastStandIn::signedBody(PayFastStandIn::notification(b.session.value("fields").toObject()),
                                          kPassphrase);
    }

private slots:
    // Who sent a request, read from the header only as far as trusted proxies vouch for it.
    void forwardedForIsReadFromTheTrustedEnd_data() {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("client");
        QTest::newRow("no proxy trusted: the peer") << "10.0.0.9"
                                                    << "197.97.145.144"
                                                    << "10.0.0.9";
        QTest::newRow("through the proxy") << "127.0.0.1"
                                           << "197.97.145.144"
                                           << "197.97.145.144";
        QTest::newRow("a forged entry before the real one") << "127.0.0.1"
                                                            << "197.97.145.144, 41.13.2.7"
                                                            << "41.13.2.7";
        QTest::newRow("two trusted proxies") << "127.0.0.1"
                                             << "197.97.145.144, 10.1.2.3"
                                             << "197.97.145.144";
        QTest::newRow("no header") << "127.0.0.1"
                                   << ""
                                   << "127.0.0.1";
        QTest::newRow("not an address") << "127.0.0.1"
                                        << "evil, junk"
                                        << "127.0.0.1";
    }
    void forwardedForIsReadFromTheTrustedEnd() {
        QFETCH(QString, peer);
        QFETCH(QString, header);
        QFETCH(QString, client);
        const QStringList trusted =
            peer == "10.0.0.9" ? QStringList{"127.0.0.1"} : QStringList{"127.0.0.1", "10.0.0.0/8"};
        QCOMPARE(forwarded_for::client(peer, header, trusted), client);
        QVERIFY(forwarded_for::validProxy("10.0.0.0/8") && !forwarded_for::validProxy("proxy.local"));
    }

    void notificationThroughNginx_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("forged");
        QTest::addColumn<int>("status");
        QTest::newRow("nginx trusted") << true << kPayFast << QByteArray() << 200;
        QTest::newRow("nginx not trusted") << false << kPayFast << QByteArray() << 403;
        QTest::newRow("a sender writing PayFast's address itself")
            << true << "127.0.0.3" << QByteArray(kPayFast) << 403;
    }
    void notificationThroughNginx() {
        QFETCH(bool, trusted);
        QFETCH(QString, from);
        QFETCH(QByteArray, forged);
        QFETCH(int, status);
        ServerFixture server;
        if (ServerFixture::usesPostgres() && !ServerFixture::postgresMissing().isEmpty())
            QSKIP(qPrintable(ServerFixture::postgresMissing()));
        server.setEnv("NORVY_PAYFAST_URL", payfast.url());
        server.setEnv("NORVY_PAYFAST_SOURCES", kPayFast);
        if (trusted) server.setEnv("NORVY_TRUSTED_PROXIES", "127.0.0.1");
        QVERIFY(server.start());
        NginxProxy nginx;
        if (!nginx.start(server.baseUrl())) QSKIP(qPrintable(nginx.error()));
        const Business b = prepare(server);
        QVERIFY(!b.session.value("payment_id").toString().isEmpty());

        const QByteArray body = signedNotification(b);
        raw_http::Answer answer;
        if (forged.isEmpty()) {
            answer = payfast.notify(nginx.baseUrl(), body, qPrintable(from));
        } else {
            const QByteArray request =
                "POST /v1/public/payments/payfast/notify HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                "X-Forwarded-For: " +
                forged +
                "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                "Content-Length: " +
                QByteArray::number(body.size()) + "\r\n\r\n" + body;
            answer = raw_http::send(raw_http::portOf(nginx.baseUrl()), request, 30000, qPrintable(from));
        }
        QCOMPARE(answer.status, status);
        QCOMPARE(invoiceStatus(server, b), status == 200 ? "paid" : "sent");
    }
};

QTEST_MAIN(PaymentsProxyTest)
#include "test_payments_proxy.moc"
