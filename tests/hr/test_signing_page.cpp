// The page a contract is signed on, in headless Chromium: opening it changes nothing, it is signed
// once by drawing or by a typed name, a second attempt and an expired link are refused, the signed
// PDF ends with its signing certificate naming the hash of the PDF that was shown, and "Verify"
// accepts an issued PDF and refuses it with one byte changed. With NORVY_SCREENSHOT_DIR set, saves
// the page at phone and desktop widths.
#include "Browser.h"
#include "KarooPortfolio.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class SigningPageTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    Browser browser;
    QTemporaryDir files;
    QString token;
    qint64 pid = 0, employee = 0;

    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    QJsonObject contract(qint64 id) {
        return data(server.call("GET", path(QStringLiteral("/contracts/%1").arg(id)), {}, token))
            .value("contract")
            .toObject();
    }
    // A contract for the employee, sent for signing: its id and the e-mailed link.
    std::pair<qint64, QString> sent(const QString& title) {
        const qint64 id =
            data(server.call("POST", path("/contracts"),
                             {{"contract_type", "contract"},
                              {"employee_id", employee},
                              {"title", title},
                              {"body_html", "<p>Dear [Employee Name],</p><p>You join Karoo "
                                            "Outfitters as Store Supervisor from 1 March 2027.</p>"}},
                             token))
                .value("contract")
                .toObject()
                .value("id")
                .toInteger();
        server.call("POST", path(QStringLiteral("/contracts/%1/send").arg(id)), {}, token);
        static const QRegularExpression link("https?://\\S+/v1/public/contracts/\\S+");
        return {id, link.match(server.outbox().last().toObject().value("body").toString()).captured(0)};
    }
    QByteArray download(qint64 id, bool unsignedCopy) {
        return server
            .call("GET",
                  QStringLiteral("/contracts/%1/pdf?portfolio_id=%2%3")
                      .arg(id)
                      .arg(pid)
                      .arg(unsignedCopy ? "&unsigned=1" : ""),
                  {}, token)
            .raw;
    }
    static QString sha(const QByteArray& b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
    }
    QString verify(const QByteArray& bytes, const QString& name) {
        const QString file = files.filePath(name);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
        f.close();
        if (!browser.open(server.baseUrl() + "/public/contracts/verify")) return {};
        if (!browser.type("#file", file) || !browser.click("#submit")) return {};
        return browser.text("#result");
    }
    void picture(const QString& name) {
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        for (const auto& [suffix, width, height, mobile] :
             {std::tuple{"phone", 390, 844, true}, std::tuple{"desktop", 1366, 768, false}}) {
            QVERIFY(browser.setViewport(width, height, mobile));
            QVERIFY(browser.screenshot(QDir(dir).filePath(name + "-" + suffix + ".png")));
        }
        QVERIFY(browser.setViewport(1366, 768));
    }

private slots:
    void initTestCase() {
        if (!browser.start()) QSKIP(qPrintable(browser.error()));
        QVERIFY(KarooPortfolio::start(server, pdf));
        const KarooPortfolio karoo = KarooPortfolio::open(server, "hr@karoo.co.za");
        token = karoo.token;
        pid = karoo.pid;
        employee = karoo.employee;
        QCOMPARE(server
                     .call("POST", path("/contracts/employer-signatures"),
                           {{"name", "Johan Botha"},
                            {"position", "Managing Director"},
                            {"is_default", true},
                            {"signature_data_url",
                             "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAD"
                             "UlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=="}},
                           token)
                     .status,
                 201);
    }

    void signedByDrawing() {
        const auto [id, link] = sent("Employment contract");
        QVERIFY(!link.isEmpty());
        QVERIFY(browser.open(link));
        QCOMPARE(browser.title(), "Employment contract");
        QVERIFY(browser.text("#contract").contains("Dear Thandi Nkosi,"));
        QCOMPARE(contract(id).value("status").toString(), "sent"); // opening changed nothing
        picture("signing-page");

        QVERIFY(browser.draw("#pad", {{-120, 10}, {-60, -25}, {0, 20}, {60, -20}, {120, 15}}));
        QVERIFY(browser.text("#captured").startsWith("Signature captured ("));
        QVERIFY(browser.click("#agree"));
        QVERIFY(browser.click("#submit"));
        QCOMPARE(browser.text("#notice"), "Contract signed successfully");
        QVERIFY(browser.text("#record").contains("Signer: Thandi Nkosi"));
        QVERIFY(browser.exists("#signer-signature"));
        QVERIFY(!browser.exists("#sign"));
        picture("signing-done");

        const QJsonObject c = contract(id);
        QCOMPARE(c.value("status").toString(), "signed");
        QCOMPARE(c.value("signature_method").toString(), "drawn");
        QCOMPARE(c.value("signer_email").toString(), "thandi@karoo.co.za");
        QCOMPARE(c.value("signer_address").toString(), "127.0.0.1");
        QVERIFY(c.value("signer_agent").toString().contains("Chrome"));
        QStringList events;
        for (const QJsonValue& e : c.value("history").toArray())
            events << e.toObject().value("event").toString();
        QCOMPARE(events, (QStringList{"sent", "viewed", "signed"}));

        // The hash on the certificate is the stored PDF the signer was shown.
        const QByteArray shown = download(id, true);
        QCOMPARE(sha(shown), c.value("sent_pdf_sha256").toString());
        const QByteArray signedPdf = download(id, false);
        QCOMPARE(sha(signedPdf), c.value("signed_pdf_sha256").toString());
        QString text = PdfFixture::text(signedPdf);
        QVERIFY2(text.contains("Signing certificate"), qPrintable(text));
        QVERIFY(text.contains("You join Karoo Outfitters as Store Supervisor"));
        QVERIFY(text.contains("Johan Botha"));
        text.remove(QRegularExpression("\\s"));
        QVERIFY2(text.contains(sha(shown)), qPrintable(text));
        QVERIFY(text.contains("thandi@karoo.co.za") && text.contains("127.0.0.1"));
        // The employee's record holds the signed copy in place of the unsigned one.
        bool filedSigned = false;
        for (const QJsonValue& f :
             data(
                 server.call("GET", path(QStringLiteral("/employees/%1/documents").arg(employee)), {}, token))
                 .value("documents")
                 .toArray())
            filedSigned |= f.toObject().value("title").toString() == "Employment contract (signed)";
        QVERIFY(filedSigned);

        // Opened again: the record, nothing to sign; a second signature is refused.
        QVERIFY(browser.open(link));
        QVERIFY(browser.text("#record").contains("Thandi Nkosi"));
        QVERIFY(!browser.exists("#submit"));
        const QString t = QUrl::fromPercentEncoding(link.section('/', -1).toLatin1());
        QCOMPARE(server
                     .callRaw("POST", "/public/contracts/" + t, "agree=1&name=Someone",
                              "application/x-www-form-urlencoded")
                     .status,
                 409);

        // Verify accepts the signed copy and refuses it with one byte changed.
        const QString verified = verify(signedPdf, "signed.pdf");
        QVERIFY2(verified.startsWith("Verified: an unchanged signed copy"),
                 qPrintable(verified + browser.text()));
        QByteArray changed = signedPdf;
        changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
        QVERIFY(verify(changed, "changed.pdf").startsWith("Not verified"));
    }

    void signedByTypedName() {
        const auto [id, link] = sent("Offer letter");
        QVERIFY(browser.open(link));
        QVERIFY(browser.click("#agree"));
        QVERIFY(browser.click("#submit")); // the name is filled in; nothing drawn
        QCOMPARE(browser.text("#notice"), "Contract signed successfully");
        QCOMPARE(contract(id).value("signature_method").toString(), "typed");
        QVERIFY(PdfFixture::text(download(id, false)).contains("Typed full name"));
    }

    void expiredLinkRefused() {
        const auto [id, link] = sent("Probation completion");
        {
            // The link's expiry moved into the past, as time would.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "expire");
            db.setDatabaseName(server.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            q.prepare("UPDATE contracts SET sign_token_expires_at = '2020-01-01T00:00:00.000Z' WHERE id = ?");
            q.addBindValue(id);
            QVERIFY(q.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase("expire");
        QVERIFY(browser.open(link));
        QVERIFY(browser.text("#expired").contains("expired"));
        QVERIFY(!browser.exists("#sign"));
        const QString t = QUrl::fromPercentEncoding(link.section('/', -1).toLatin1());
        QCOMPARE(server
                     .callRaw("POST", "/public/contracts/" + t, "agree=1&name=Thandi",
                              "application/x-www-form-urlencoded")
                     .status,
                 409);
        QCOMPARE(contract(id).value("status").toString(), "expired");
    }
};

QTEST_GUILESS_MAIN(SigningPageTest)
#include "test_signing_page.moc"
