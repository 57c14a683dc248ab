// The bank e-mail feed end to end on loopback: statements e-mailed to an inbox's address over SMTP
// (curl as the sending client) and fetched from a Dovecot mailbox over IMAP become pending lines
// once each, whatever is read twice; mail to no inbox, too large or of another type is refused and
// logged; the lines are then allocated.
#include "DovecotMailbox.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QtTest>

namespace {

const QString kDomain = "feed.example.test";
const QByteArray kAbsa = "Date,Description,Amount,Balance\r\n"
                         "20261105,COFFEE CORNER,-35.00,965.00\r\n"
                         "20261106,DEPOSIT ACME TRADING,1150.00,2115.00\r\n";
const QByteArray kOfx =
    "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKTRANLIST>"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261102<TRNAMT>-140.00<FITID>F-1<NAME>TELKOM</STMTTRN>"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20261103<TRNAMT>500.00<FITID>F-2<NAME>REFUND</STMTTRN>"
    "</BANKTRANLIST></OFX>\n";

QByteArray message(const QString& to, const QString& fileName, const QByteArray& file, const QString& id) {
    QByteArray encoded;
    const QByteArray b64 = file.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 76)
        encoded += b64.mid(i, 76) + "\r\n";
    return ("From: statements@bank.example\r\nTo: " + to + "\r\nSubject: Your statement\r\nMessage-ID: <" +
            id +
            "@bank.example>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
            "--b1\r\nContent-Type: text/plain\r\n\r\nYour statement is attached.\r\n"
            "--b1\r\nContent-Type: application/octet-stream; name=\"" +
            fileName + "\"\r\nContent-Disposition: attachment; filename=\"" + fileName +
            "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n")
               .toUtf8() +
           encoded + "--b1--\r\n";
}

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class BankMailFeedTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    DovecotMailbox mailbox;
    int smtpPort = 0;
    QString token, inbox;
    qint64 pid = 0, inboxId = 0, bankAccount = 0;

    // curl speaks SMTP to the feed's receiver; true when the message was accepted.
    bool sendSmtp(const QString& to, const QByteArray& body) {
        QTemporaryFile file;
        file.open();
        file.write(body);
        file.flush();
        QProcess curl;
        curl.start("curl", {"-s", "--max-time", "20", QStringLiteral("smtp://127.0.0.1:%1").arg(smtpPort),
                            "--mail-from", "statements@bank.example", "--mail-rcpt", to, "--upload-file",
                            file.fileName()});
        curl.waitForFinished(30000);
        return curl.exitCode() == 0;
    }
    QJsonObject get(const QString& path) {
        const auto a = server.call(
            "GET", path + (path.contains('?') ? "&" : "?") + "portfolio_id=" + QString::number(pid), {},
            token);
        [&] { QCOMPARE(a.status, 200); }();
        return a.body.value("data").toObject();
    }
    int pending() {
        return get("/bookkeeping/imported-transactions?status=pending")
            .value("pagination")
            .toObject()
            .value("total")
            .toInt();
    }
    QJsonArray log() { return get("/imports/mail/csv/status").value("items").toArray(); }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        if (!mailbox.start("feed-secret")) QSKIP(qPrintable(mailbox.error()));
        smtpPort = freePort();
        server.setEnv("NORVY_BANK_MAIL_DOMAIN", kDomain);
        server.setEnv("NORVY_BANK_SMTP_PORT", QString::number(smtpPort));
        server.setEnv("NORVY_BANK_IMAP_URL", mailbox.url());
        server.setEnv("NORVY_BANK_IMAP_USER", "feed");
        server.setEnv("NORVY_BANK_IMAP_PASSWORD", "feed-secret");
        server.setEnv("NORVY_BANK_IMAP_POLL_SECONDS", "3600"); // passes only when asked
        server.setEnv("NORVY_BANK_MAIL_MAX_ATTACHMENT_BYTES", "4096");
        QVERIFY(server.start());
        const QJsonObject o = server.registerUser("feed@example.co.za");
        token = o.value("tokens").toObject().value("access_token").toString();
        pid = o.value("portfolio").toObject().value("id").toInteger();
        bankAccount = server
                          .call("POST", QStringLiteral("/portfolios/%1/bookkeeping/accounts").arg(pid),
                                {{"account_code", "6100"},
                                 {"account_name", "Office Expenses"},
                                 {"account_type", "expense"}},
                                token)
                          .body.value("data")
                          .toObject()
                          .value("account")
                          .toObject()
                          .value("id")
                          .toInteger();
        qint64 absa = 0;
        for (const QJsonValue& b : server.call("GET", "/email-accounts/banks", {}, token)
                                       .body.value("data")
                                       .toObject()
                                       .value("banks")
                                       .toArray())
            if (b.toObject().value("code").toString() == "ABSA") absa = b.toObject().value("id").toInteger();
        QVERIFY(absa > 0);
        const auto created = server.call(
            "POST", "/email-accounts",
            {{"portfolio_id", pid}, {"initials", "LM"}, {"bank_id", absa}, {"statement_type", "csv"}}, token);
        QCOMPARE(created.status, 201);
        inbox =
            created.body.value("data").toObject().value("credentials").toObject().value("email").toString();
        inboxId = created.body.value("data").toObject().value("account").toObject().value("id").toInteger();
        QVERIFY2(QRegularExpression("^lm\\d{5}@" + QRegularExpression::escape(kDomain) + "$")
                     .match(inbox)
                     .hasMatch(),
                 qPrintable(inbox));
    }

    void smtpStatementOnce() {
        QVERIFY(sendSmtp(inbox, message(inbox, "statement.csv", kAbsa, "s1")));
        QCOMPARE(pending(), 2);
        QCOMPARE(log().first().toObject().value("status").toString(), QString("success"));
        QCOMPARE(log().first().toObject().value("source").toString(), QString("smtp"));
        // The bank sends the same statement again: nothing new.
        QVERIFY(sendSmtp(inbox, message(inbox, "statement.csv", kAbsa, "s2")));
        QCOMPARE(pending(), 2);
        QCOMPARE(log().first().toObject().value("imported").toInt(), 0);
        const QJsonObject row = get("/bookkeeping/imported-transactions?search=ACME")
                                    .value("transactions")
                                    .toArray()[0]
                                    .toObject();
        QCOMPARE(row.value("email_address").toString(), inbox);
        QCOMPARE(row.value("source_file").toString(), QString("statement.csv"));
        QCOMPARE(row.value("credit_amount").toString(), QString("1150.00"));
    }

    void smtpRefusals() {
        // Mail for another domain is not relayed; mail to no inbox of ours is dropped.
        QVERIFY(!sendSmtp("someone@example.com", message("someone@example.com", "s.csv", kAbsa, "r1")));
        QVERIFY(sendSmtp("xx00000@" + kDomain, message("xx00000@" + kDomain, "s.csv", kAbsa, "r2")));
        QCOMPARE(log().first().toObject().value("message_id").toString(), QString("<s2@bank.example>"));
        // Too large, and of another type: refused and logged.
        QByteArray large = kAbsa;
        while (large.size() < 5000)
            large += "20261107,FILLER,-1.00,0.00\r\n";
        QVERIFY(sendSmtp(inbox, message(inbox, "big.csv", large, "r3")));
        QCOMPARE(log().first().toObject().value("status").toString(), QString("refused"));
        QVERIFY(log().first().toObject().value("detail").toString().contains("larger than 4096 bytes"));
        QVERIFY(sendSmtp(inbox, message(inbox, "statement.xlsx", kAbsa, "r4")));
        QVERIFY(log().first().toObject().value("detail").toString().contains("only CSV and OFX"));
        // Those who import statements are told.
        const QJsonArray told =
            server.call("GET", QStringLiteral("/portfolios/%1/notifications").arg(pid), {}, token)
                .body.value("data")
                .toObject()
                .value("notifications")
                .toArray();
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.first().toObject().value("title").toString(),
                 QString("A bank statement could not be imported"));
        QCOMPARE(pending(), 2);
    }

    void imapStatementOnce() {
        mailbox.deliver(message(inbox, "statement.ofx", kOfx, "i1"));
        // Listed first without being read.
        QJsonArray candidates = get("/imports/mail/csv/dry-run").value("items").toArray();
        QCOMPARE(candidates.size(), 1);
        QCOMPARE(candidates[0].toObject().value("subject").toString(), QString("Your statement"));
        QCOMPARE(get("/imports/mail/csv/dry-run").value("items").toArray().size(), 1);
        const QString importPath = QStringLiteral("/email-accounts/%1/import").arg(inboxId);
        auto a = server.call("POST", importPath, {{"portfolio_id", pid}}, token);
        QCOMPARE(a.status, 200);
        QCOMPARE(
            a.body.value("data").toObject().value("result").toObject().value("transactions_imported").toInt(),
            2);
        QCOMPARE(log().first().toObject().value("source").toString(), QString("imap"));
        QCOMPARE(get("/imports/mail/csv/dry-run").value("items").toArray().size(), 0);
        // The message is read now; a second pass reads nothing, and the same transactions in a
        // later message are known by their ids.
        a = server.call("POST", importPath, {{"portfolio_id", pid}}, token);
        QCOMPARE(
            a.body.value("data").toObject().value("result").toObject().value("transactions_imported").toInt(),
            0);
        mailbox.deliver(message(inbox, "statement.ofx", kOfx, "i2"));
        a = server.call("POST", importPath, {{"portfolio_id", pid}}, token);
        QCOMPARE(
            a.body.value("data").toObject().value("result").toObject().value("transactions_imported").toInt(),
            0);
        QCOMPARE(pending(), 4);
    }

    void disabledInboxReadsNothing() {
        QCOMPARE(server
                     .call("PATCH", QStringLiteral("/email-accounts/%1/toggle").arg(inboxId),
                           {{"portfolio_id", pid}}, token)
                     .status,
                 200);
        QVERIFY(sendSmtp(
            inbox, message(inbox, "new.csv", "Date,Description,Amount\r\n20261201,NEW,-1.00\r\n", "d1")));
        QCOMPARE(log().first().toObject().value("status").toString(), QString("dropped"));
        QCOMPARE(pending(), 4);
        QCOMPARE(server
                     .call("PATCH", QStringLiteral("/email-accounts/%1/toggle").arg(inboxId),
                           {{"portfolio_id", pid}}, token)
                     .status,
                 200);
    }

    void allocated() {
        QJsonArray ids;
        for (const QJsonValue& t :
             get("/bookkeeping/imported-transactions?status=pending").value("transactions").toArray())
            ids << t.toObject().value("id");
        const auto a = server.call("POST", "/bookkeeping/imported-transactions/bulk-allocate",
                                   {{"portfolio_id", pid}, {"ids", ids}, {"account_id", bankAccount}}, token);
        QCOMPARE(a.status, 200);
        QCOMPARE(pending(), 0);
    }
};

QTEST_GUILESS_MAIN(BankMailFeedTest)
#include "test_bank_mail_feed.moc"
