// Outgoing mail leaves through the configured SMTP relay, once, and a relay
// that refuses leaves the message waiting with its error.
#include "ServerFixture.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// A plain SMTP relay on loopback that keeps what it is given.
class FakeRelay : public QTcpServer {
public:
    QStringList messages;
    bool refuseRecipients = false;
    FakeRelay() {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            auto* data = new QByteArray;
            auto* inData = new bool(false);
            s->write("220 fake ESMTP\r\n");
            connect(s, &QTcpSocket::readyRead, s, [this, s, data, inData] {
                while (s->canReadLine()) {
                    const QByteArray line = s->readLine();
                    if (*inData) {
                        if (line == ".\r\n") {
                            *inData = false;
                            messages << QString::fromUtf8(*data);
                            s->write("250 queued\r\n");
                        } else {
                            *data += line;
                        }
                        continue;
                    }
                    const QByteArray verb = line.left(4).toUpper();
                    if (verb == "EHLO") s->write("250-fake\r\n250 8BITMIME\r\n");
                    else if (verb == "RCPT") s->write(refuseRecipients ? "550 no such user\r\n" : "250 ok\r\n");
                    else if (verb == "DATA") {
                        *inData = true;
                        s->write("354 go on\r\n");
                    } else if (verb == "QUIT") {
                        s->write("221 bye\r\n");
                        s->disconnectFromHost();
                    } else s->write("250 ok\r\n");
                }
            });
            connect(s, &QTcpSocket::disconnected, s, [s, data, inData] {
                delete data;
                delete inData;
                s->deleteLater();
            });
        });
    }
};

class OutboxTest : public QObject {
    Q_OBJECT

    static void configure(ServerFixture& server, const FakeRelay& relay) {
        server.setEnv("NORVY_SMTP_HOST", "127.0.0.1");
        server.setEnv("NORVY_SMTP_PORT", QString::number(relay.serverPort()));
        server.setEnv("NORVY_SMTP_SECURITY", "none");
        server.setEnv("NORVY_SMTP_FROM", "no-reply@norvy.test");
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty()) QSKIP(qPrintable(missing));
    }

    void resetLinkGoesOutThroughTheRelay() {
        FakeRelay relay;
        ServerFixture server;
        configure(server, relay);
        QVERIFY(server.start());
        server.registerUser("mail@example.co.za");
        server.call("POST", "/auth/forgot-password", {{"email", "mail@example.co.za"}});
        QTRY_COMPARE_WITH_TIMEOUT(relay.messages.size(), 1, 10000);
        const QString message = relay.messages.first();
        QVERIFY(message.contains("To: <mail@example.co.za>"));
        QVERIFY(message.contains("http://norvy.test/reset-password?token="));
        QTRY_VERIFY_WITH_TIMEOUT(!server.outbox().at(0).toObject().value("sent_at").isNull(), 5000);
        QTest::qWait(300);
        QCOMPARE(relay.messages.size(), 1); // sent once
    }

    void refusedMessageWaits() {
        FakeRelay relay;
        relay.refuseRecipients = true;
        ServerFixture server;
        configure(server, relay);
        QVERIFY(server.start());
        server.registerUser("bounce@example.co.za");
        server.call("POST", "/auth/forgot-password", {{"email", "bounce@example.co.za"}});
        QTRY_VERIFY_WITH_TIMEOUT(server.log().contains("not sent: 550 no such user"), 10000);
        QVERIFY(server.outbox().at(0).toObject().value("sent_at").isNull());
        QVERIFY(relay.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(OutboxTest)
#include "test_outbox.moc"
