// The page an employee acknowledges a document on, in headless Chromium: the e-mailed link opens
// the document without changing it, the typed name acknowledges it once, and the page then shows
// the record. With NORVY_SCREENSHOT_DIR set, saves the page at phone and desktop widths.
#include "Browser.h"
#include "ServerFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

class AcknowledgmentPageTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    Browser browser;
    QString token;
    qint64 pid = 0, documentId = 0;

    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    QJsonObject document() {
        return data(server.call("GET", QStringLiteral("/portfolios/%1/policies/%2").arg(pid).arg(documentId),
                                {}, token))
            .value("policy")
            .toObject();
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
    }

private slots:
    void initTestCase() {
        if (!browser.start()) QSKIP(qPrintable(browser.error()));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("hr@karoo.co.za", "Str0ng!pass", "Johan", "Botha");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        server.call("PATCH", QStringLiteral("/portfolios/%1").arg(pid),
                    {{"trading_name", "Karoo Outfitters"}}, token);
        const qint64 employee = data(server.call("POST", QStringLiteral("/portfolios/%1/employees").arg(pid),
                                                 {{"first_name", "Thandi"},
                                                  {"last_name", "Nkosi"},
                                                  {"email", "thandi@karoo.co.za"},
                                                  {"phone", "+27821234567"},
                                                  {"position", "Store Supervisor"},
                                                  {"department", "Retail"},
                                                  {"hire_date", "2025-02-03"},
                                                  {"salary", 14200}},
                                                 token))
                                    .value("employee")
                                    .toObject()
                                    .value("id")
                                    .toInteger();
        documentId = data(server.call("POST", QStringLiteral("/portfolios/%1/policies").arg(pid),
                                      {{"employee_id", employee},
                                       {"title", "Cash handling policy"},
                                       {"body_html", "<p>Dear [Employee Name],</p><p>Count the till with a "
                                                     "colleague at the end of every shift.</p>"}},
                                      token))
                         .value("policy")
                         .toObject()
                         .value("id")
                         .toInteger();
        QVERIFY(documentId > 0);
        QCOMPARE(server
                     .call("POST", QStringLiteral("/portfolios/%1/policies/%2/send").arg(pid).arg(documentId),
                           {}, token)
                     .status,
                 200);
    }

    void acknowledgedOnThePage() {
        static const QRegularExpression link("https?://\\S+/v1/public/acknowledgments/\\S+");
        const QString local =
            link.match(server.outbox().last().toObject().value("body").toString()).captured(0);
        QVERIFY(!local.isEmpty());

        QVERIFY(browser.open(local));
        QCOMPARE(browser.title(), "Cash handling policy");
        QVERIFY(browser.text("#document").contains("Dear Thandi Nkosi,"));
        QVERIFY(browser.text("body").contains("Karoo Outfitters"));
        QVERIFY(!browser.exists("script"));
        QCOMPARE(document().value("status").toString(), "sent"); // opening changed nothing
        picture("acknowledgment-page");

        QVERIFY(browser.type("#name", "Thandi Nkosi"));
        QVERIFY(browser.click("#submit"));
        QVERIFY(browser.text("#notice").contains("Thank you"));
        QVERIFY(browser.text("#record").startsWith("Acknowledged by Thandi Nkosi on"));
        QVERIFY(!browser.exists("#acknowledge"));
        const QJsonObject d = document();
        QCOMPARE(d.value("status").toString(), "acknowledged");
        QCOMPARE(d.value("acknowledged_name").toString(), "Thandi Nkosi");
        picture("acknowledgment-done");

        // Opened again, the link shows the record and offers nothing more.
        QVERIFY(browser.open(local));
        QVERIFY(browser.text("#record").contains("Thandi Nkosi"));
        QVERIFY(!browser.exists("#name"));
    }
};

QTEST_GUILESS_MAIN(AcknowledgmentPageTest)
#include "test_acknowledgment_page.moc"
