// Outgoing mail leaves through the configured SMTP relay, once, and a relay
// that refuses leaves the message waiting with its error.
#include "ServerFixture.h"

#include "SmtpListener.h"

#include <QtTest>

class OutboxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    void resetLinkGoesOutThroughTheRelay() {
        SmtpListener relay;
        ServerFixture server;
        relay.configure(server);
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
        SmtpListener relay;
        relay.refuseRecipients = true;
        ServerFixture server;
        relay.configure(server);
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
