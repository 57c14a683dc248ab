// Mail answers what happened to it: queued while no mail server is set up, sent through the
// portfolio's own server once one is, or the server's refusal; links to the service's pages only
// with a public address; the outbox is the portfolio's own.
#include "PdfFixture.h"
#include "ServerFixture.h"

#include "SmtpListener.h"

#include <QtTest>

namespace {
QJsonObject data(const ServerFixture::Answer& a) {
    return a.body.value("data").toObject();
}
} // namespace

class MailServiceTest : public QObject {
    Q_OBJECT

    ServerFixture server;
    ServerFixture shared; // a shared server's rules: no inner mail servers
    QString ownerToken;
    qint64 ownPid = 0;
    PdfFixture pdf;
    QString token;
    qint64 pid = 0;

    QString in(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }

    qint64 sentInvoice(const QString& number) {
        const auto client = server.call("POST", in("/clients"),
                                        {{"first_name", "Thandi"},
                                         {"last_name", "Mokoena"},
                                         {"email", "thandi@example.co.za"},
                                         {"company", "Mokoena Bakery"},
                                         {"address", "12 Long Street"},
                                         {"city", "Cape Town"},
                                         {"state", "Western Cape"},
                                         {"zip_code", "8001"}},
                                        token);
        const qint64 cid = data(client).value("client").toObject().value("id").toInteger();
        const auto invoice = server.call(
            "POST", in("/invoices"),
            {{"client_id", cid},
             {"invoice_number", number},
             {"status", "sent"},
             {"issue_date", ServerFixture::businessToday().toString(Qt::ISODate)},
             {"due_date", ServerFixture::businessToday().addDays(14).toString(Qt::ISODate)},
             {"items",
              QJsonArray{QJsonObject{{"description", "Bread"}, {"quantity", 1}, {"unit_price", "100"}}}}},
            token);
        return data(invoice).value("invoice").toObject().value("id").toInteger();
    }
    ServerFixture::Answer send(qint64 iid) {
        return server.call("POST", in(QStringLiteral("/invoices/%1/resend").arg(iid)), {}, token);
    }
    QJsonObject settings(const SmtpListener& relay, const QString& password = "s3cret-relay") {
        return {{"host", "127.0.0.1"},
                {"port", relay.serverPort()},
                {"security", "none"},
                {"username", ""},
                {"password", password},
                {"sender_name", "Mthembu Plumbing"},
                {"sender_address", "accounts@mthembu.co.za"}};
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(pdf.start("mail-key")); // a resent invoice carries its PDF
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "mail-key");
        server.setEnv("NORVY_SMTP_PRIVATE_HOSTS", "1"); // the test's mail server is on loopback
        server.setEnv("NORVY_PUBLIC_LINK_BASE", "");    // the embedded default: no web address either
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("owner@mthembu.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
    }

    // The embedded default: no mail server, no public address.
    void withoutAMailServerTheInvoiceIsQueued() {
        const qint64 iid = sentInvoice("Q-1");
        const auto sent = send(iid);
        QCOMPARE(sent.status, 200);
        QCOMPARE(sent.body.value("message").toString(), "Queued: no mail server is set up — Set up e-mail");
        QCOMPARE(data(sent).value("email").toObject().value("status").toString(), "queued");
        QVERIFY(data(sent).value("link_note").toString().contains("no public address"));
        const QString body = server.outbox().last().toObject().value("body").toString();
        QVERIFY2(!body.contains("/v1/public/invoice/"), qPrintable(body)); // 127.0.0.1 is no customer's
        QVERIFY(body.contains("banking details"));

        const QJsonArray box = data(server.call("GET", in("/outbox"), {}, token)).value("messages").toArray();
        QCOMPARE(box.size(), 1);
        QCOMPARE(box.at(0).toObject().value("status").toString(), "queued");
        QCOMPARE(box.at(0).toObject().value("to").toString(), "thandi@example.co.za");
        QVERIFY(!box.at(0).toObject().contains("body")); // one-time links stay out of the list
    }

    // Saved settings send what waited, answer "Sent", and keep the password sealed.
    void theBusinessesOwnServerSendsAndSaysSo() {
        SmtpListener relay;
        const auto saved = server.call("PUT", in("/mail-settings"), settings(relay), token);
        QCOMPARE(saved.status, 200);
        const QJsonObject shown = data(saved).value("settings").toObject();
        QVERIFY(shown.value("password_set").toBool());
        QVERIFY(!shown.contains("password"));
        QVERIFY(!server.databaseDump().contains("s3cret-relay"));
        // What was queued goes out now that there is a server.
        QTRY_COMPARE_WITH_TIMEOUT(relay.messages.size(), 1, 10000);
        QVERIFY(relay.messages.first().contains("<accounts@mthembu.co.za>"));
        QVERIFY(relay.messages.first().contains("=?UTF-8?B?" + QByteArray("Mthembu Plumbing").toBase64()));

        const auto sent = send(sentInvoice("Q-2"));
        QCOMPARE(sent.body.value("message").toString(), "Sent to thandi@example.co.za.");
        QCOMPARE(relay.messages.size(), 2);
        const auto test = server.call("POST", in("/mail-settings/test"), {}, token);
        QCOMPARE(test.status, 200);
        QCOMPARE(test.body.value("message").toString(), "Sent to owner@mthembu.co.za.");
        QCOMPARE(relay.messages.size(), 3);
        const auto allSent = [&] {
            for (const QJsonValue& m :
                 data(server.call("GET", in("/outbox"), {}, token)).value("messages").toArray())
                if (m.toObject().value("status") != "sent") return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allSent(), 5000);
        // Saved again without a password: the stored one stays.
        QCOMPARE(server.call("PUT", in("/mail-settings"), settings(relay, ""), token).status, 200);
        QVERIFY(data(server.call("GET", in("/mail-settings"), {}, token))
                    .value("settings")
                    .toObject()
                    .value("password_set")
                    .toBool());
    }

    void aRefusalIsAnsweredInTheServersWords() {
        SmtpListener relay;
        relay.refuseRecipients = true;
        QCOMPARE(server.call("PUT", in("/mail-settings"), settings(relay), token).status, 200);
        const auto sent = send(sentInvoice("Q-3"));
        QCOMPARE(sent.status, 200);
        QVERIFY2(sent.body.value("message").toString().startsWith("Not sent: the mail server answered \"550"),
                 qPrintable(sent.body.value("message").toString()));
        const auto test = server.call("POST", in("/mail-settings/test"), {}, token);
        QCOMPARE(test.status, 502);
        QVERIFY(test.body.value("message").toString().contains("550"));
        const QJsonObject waiting =
            data(server.call("GET", in("/outbox"), {}, token)).value("messages").toArray().first().toObject();
        QCOMPARE(waiting.value("status").toString(), "retrying");
        QVERIFY(waiting.value("last_error").toString().contains("550"));

        relay.refuseRecipients = false;
        const auto retried = server.call(
            "POST", in(QStringLiteral("/outbox/%1/retry").arg(waiting.value("id").toInteger())), {}, token);
        QCOMPARE(retried.status, 200);
        QCOMPARE(data(retried).value("email").toObject().value("status").toString(), "sent");
        QCOMPARE(server
                     .call("POST",
                           in(QStringLiteral("/outbox/%1/retry").arg(waiting.value("id").toInteger())), {},
                           token)
                     .status,
                 422); // sent already
    }

    void settingsAreChecked_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("host with a space") << "host" << QJsonValue("smtp example");
        QTest::newRow("host with a line break") << "host" << QJsonValue("smtp\r\nRCPT");
        QTest::newRow("port out of range") << "port" << QJsonValue(70000);
        QTest::newRow("unknown security") << "security" << QJsonValue("ssl3");
        QTest::newRow("sender not an address") << "sender_address" << QJsonValue("accounts");
        QTest::newRow("sender name on two lines") << "sender_name" << QJsonValue("A\r\nBcc: x@y.z");
    }
    void settingsAreChecked() {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        SmtpListener relay;
        QJsonObject body = settings(relay);
        body.insert(field, value);
        const auto refused = server.call("PUT", in("/mail-settings"), body, token);
        QCOMPARE(refused.status, 422);
        QVERIFY2(refused.body.value("errors").toObject().contains(field), refused.raw.constData());
    }

    // Without a public address (nor the program's web address) an invitation's mail carries no link,
    // only the code to paste in the program, and the reply says why.
    void anInvitationWithoutAPublicAddressGivesTheCode() {
        const auto made =
            server.call("POST", in("/invite"), {{"email", "sipho@example.co.za"}, {"role", "editor"}}, token);
        QCOMPARE(made.status, 201);
        QVERIFY(data(made).value("link_note").toString().contains("no link"));
        const QJsonObject invitation = data(made).value("invitation").toObject();
        QVERIFY(!invitation.contains("accept_url"));
        const QString body = server.outbox().last().toObject().value("body").toString();
        QVERIFY2(!body.contains("http"), qPrintable(body));
        QVERIFY(body.contains("paste this code:\n\n" + invitation.value("token").toString()));
    }

    // A shared server connects to no inner address for a portfolio: a mail server on loopback,
    // link-local (the cloud's metadata address) or a private network is refused, by address or by a
    // name that leads there, unless the operator allows it (as the test's own server does above).
    void aSharedServerRefusesInnerMailServers_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("refused");
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("loopback by name") << "localhost" << true;
        QTest::newRow("IPv6 loopback") << "[::1]" << true;
        QTest::newRow("cloud metadata") << "169.254.169.254" << true;
        QTest::newRow("private network") << "10.1.2.3" << true;
        QTest::newRow("home network") << "192.168.0.10" << true;
        QTest::newRow("IPv4 inside IPv6") << "[::ffff:127.0.0.1]" << true;
        QTest::newRow("unspecified") << "0.0.0.0" << true;
        QTest::newRow("public address") << "196.25.1.1" << false;
    }
    void aSharedServerRefusesInnerMailServers() {
        QFETCH(QString, host);
        QFETCH(bool, refused);
        if (ownerToken.isEmpty()) { // the shared server, started once without the operator's leave
            QVERIFY(shared.start());
            const QJsonObject owner = shared.registerUser("owner@hosted.co.za");
            ownerToken = owner.value("tokens").toObject().value("access_token").toString();
            ownPid = owner.value("portfolio").toObject().value("id").toInteger();
        }
        SmtpListener relay;
        QJsonObject body = settings(relay);
        body.insert("host", host);
        const auto answer =
            shared.call("PUT", QStringLiteral("/portfolios/%1/mail-settings").arg(ownPid), body, ownerToken);
        QCOMPARE(answer.status, refused ? 422 : 200);
        if (refused)
            QVERIFY(
                answer.body.value("errors").toObject().value("host").toArray().first().toString().contains(
                    "local or private network"));
    }

    void anotherPortfoliosOutboxIsNotFound() {
        const QJsonObject stranger = server.registerUser("stranger@example.co.za");
        const QString theirs = stranger.value("tokens").toObject().value("access_token").toString();
        const qint64 mine = data(server.call("GET", in("/outbox"), {}, token))
                                .value("messages")
                                .toArray()
                                .first()
                                .toObject()
                                .value("id")
                                .toInteger();
        QCOMPARE(server.call("GET", in("/outbox"), {}, theirs).status, 404);
        const qint64 theirPid = stranger.value("portfolio").toObject().value("id").toInteger();
        const QString path = QStringLiteral("/portfolios/%1/outbox/%2").arg(theirPid).arg(mine);
        QCOMPARE(server.call("POST", path + "/retry", {}, theirs).status, 404);
        QCOMPARE(server.call("DELETE", path, {}, theirs).status, 404);
        QCOMPARE(server.call("DELETE", in(QStringLiteral("/outbox/%1").arg(mine)), {}, token).status, 200);
    }
};

QTEST_GUILESS_MAIN(MailServiceTest)
#include "test_mail_service.moc"
