// Two servers on one database behind a real nginx taking turns: signed in through one, working
// through the other, a logo uploaded to one served by the other, and a mail sent once although
// both servers send the outbox.
#include "NginxProxy.h"
#include "ServerFixture.h"
#include "SmtpListener.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

class TwoServersTest : public QObject {
    Q_OBJECT
    ServerFixture first, second;
    NginxProxy proxy;
    SmtpListener relay;

private slots:
    void initTestCase() {
        if (ServerFixture::usesPostgres() && !ServerFixture::postgresMissing().isEmpty())
            QSKIP(qPrintable(ServerFixture::postgresMissing()));
        relay.configure(first);
        relay.configure(second);
        QVERIFY(first.start());
        second.shareDatabaseOf(first);
        QVERIFY(second.start());
        if (!proxy.start({first.baseUrl(), second.baseUrl()})) QSKIP(qPrintable(proxy.error()));
    }

    void signedInThroughOneWorkingThroughTheOther() {
        const QString base = proxy.baseUrl() + "/v1";
        const auto signup = first.call("POST", base + "/auth/register",
                                       {{"first_name", "Zanele"},
                                        {"last_name", "Khumalo"},
                                        {"email", "zanele@example.co.za"},
                                        {"password", "Str0ng!pass"}});
        QCOMPARE(signup.status, 201);
        const QString token = signup.body.value("data")["tokens"]["access_token"].toString();
        const qint64 pid = signup.body.value("data")["portfolio"]["id"].toInteger();
        // Every request through nginx, which hands them to the two servers in turn.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(first.call("GET", base + QStringLiteral("/portfolios/%1").arg(pid), {}, token).status,
                     200);
        QCOMPARE(second.call("GET", QStringLiteral("/portfolios/%1").arg(pid), {}, token).status, 200);

        // A logo uploaded to the first server is served by the second.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300 * 1024, 'p'); // two chunks
        QNetworkAccessManager network;
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"logo\"; filename=\"l.png\"");
        file.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
        file.setBody(png);
        multipart->append(file);
        QNetworkRequest req(QUrl(first.baseUrl() + QStringLiteral("/portfolios/%1/logo").arg(pid)));
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply* reply = network.post(req, multipart);
        multipart->setParent(reply);
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(20000));
        const QString stored =
            QJsonDocument::fromJson(reply->readAll()).object().value("data")["logo_url"].toString();
        QVERIFY(stored.startsWith("/logos/"));
        const auto served = second.callRaw("GET", second.baseUrl() + "/public" + stored, {}, "");
        QCOMPARE(served.status, 200);
        QCOMPARE(served.raw, png);
    }

    void aMailIsSentOnce() {
        QCOMPARE(first.call("POST", "/auth/forgot-password", {{"email", "zanele@example.co.za"}}).status,
                 200);
        QVERIFY(QTest::qWaitFor([&] { return !relay.messages.isEmpty(); }, 20000));
        QTest::qWait(3000); // both servers have gone over the outbox since
        QCOMPARE(relay.messages.size(), 1);
    }
};

QTEST_MAIN(TwoServersTest)
#include "test_two_servers.moc"
