// The page a client answers a quote on, in headless Chromium: the link from the
// e-mail opens it, Accept accepts the quote, a second press and an expired quote
// say so, and nothing else can be done there. With NORVY_SCREENSHOT_DIR set, saves
// the page at phone and desktop widths.
#include "Browser.h"
#include "PdfFixture.h"
#include "ServerFixture.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

class QuotePageTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    Browser browser;
    QString token, base;
    qint64 pid = 0, client = 0;

    static QString day(int offset) { return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd"); }
    QJsonObject quote(int issued, int expires) {
        const QJsonArray items{QJsonObject{{"description", "Solar panel installation (6 × 450 W)"},
                                           {"quantity", 1},
                                           {"unit_price", "38500.00"}},
                               QJsonObject{{"description", "Hybrid inverter, 5 kVA"},
                                           {"quantity", 1},
                                           {"unit_price", "18999.99"}},
                               QJsonObject{{"description", "Site visit and certificate of compliance"},
                                           {"quantity", 2},
                                           {"unit_price", "950.00"}}};
        return server
            .call("POST", base,
                  {{"client_id", client},
                   {"issue_date", day(issued)},
                   {"expiry_date", day(expires)},
                   {"tax_rate", 15},
                   {"discount_amount", "500"},
                   {"items", items},
                   {"notes", "Installation within 10 working days of acceptance."}},
                  token)
            .body.value("data")
            .toObject()
            .value("quote")
            .toObject();
    }
    QString status(const QJsonObject& q) {
        return server.call("GET", QStringLiteral("%1/%2").arg(base).arg(q.value("id").toInteger()), {}, token)
            .body.value("data")
            .toObject()
            .value("quote")
            .toObject()
            .value("status")
            .toString();
    }
    void picture(const QString& name) {
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QVERIFY(browser.screenshot(QDir(dir).filePath(name + ".png")));
    }

private slots:
    void initTestCase() {
        if (!browser.start()) QSKIP(qPrintable(browser.error()));
        QVERIFY(pdf.start("page-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "page-key");
        QVERIFY(server.start({"--public"}));
        const QJsonObject owner = server.registerUser("solar@example.co.za", "Str0ng!pass", "Johan", "Botha");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        server.call("PATCH", QStringLiteral("/portfolios/%1").arg(pid), {{"trading_name", "Karoo Solar"}},
                    token);
        base = QStringLiteral("/portfolios/%1/quotes").arg(pid);
        client = server
                     .call("POST", QStringLiteral("/portfolios/%1/clients").arg(pid),
                           {{"first_name", "Naledi"},
                            {"last_name", "Dlamini"},
                            {"email", "naledi@dlamini.co.za"},
                            {"company", "Dlamini Guest House"},
                            {"address", "3 Church Street"},
                            {"city", "Graaff-Reinet"},
                            {"state", "Eastern Cape"},
                            {"zip_code", "6280"}},
                           token)
                     .body.value("data")
                     .toObject()
                     .value("client")
                     .toObject()
                     .value("id")
                     .toInteger();
        QVERIFY(client > 0);
    }

    void acceptFromTheEmailedLink() {
        const QJsonObject q = quote(0, 14);
        QCOMPARE(server
                     .call("POST", QStringLiteral("%1/%2/email").arg(base).arg(q.value("id").toInteger()), {},
                           token)
                     .status,
                 200);
        const QString body = server.outbox().last().toObject().value("body").toString();
        const QString link = QRegularExpression("https?://\\S+\\?action=accept").match(body).captured(0);
        QVERIFY2(!link.isEmpty(), qPrintable(body));

        QVERIFY(browser.setViewport(1280, 900));
        QVERIFY(browser.open(link));
        QCOMPARE(browser.title(), "Quote " + q.value("quote_number").toString());
        QVERIFY(browser.text("h1").contains(q.value("quote_number").toString()));
        QCOMPARE(
            browser.text("#total"),
            "R 67 734,99"); // 59 399,99 − 500 + 8 835,00 VAT (the browser shows no-break spaces as spaces)
        QCOMPARE(status(q), "sent"); // opening the link answered nothing
        picture("quote-page-desktop");
        QVERIFY(browser.setViewport(375, 740, true));
        picture("quote-page-phone");
        QVERIFY(browser.setViewport(1280, 900));

        QVERIFY(browser.click("#accept"));
        QTRY_COMPARE(browser.text("#notice"), "Thank you. You have accepted this quote.");
        QVERIFY(!browser.exists("#accept"));
        QVERIFY(!browser.exists("#decline"));
        QCOMPARE(status(q), "accepted");
        picture("quote-page-accepted");

        // the same link later says it has been answered
        QVERIFY(browser.open(link));
        QCOMPARE(browser.text("#notice"), "This quote has already been accepted.");
        QVERIFY(!browser.exists("#accept"));
    }

    void aSecondPressIsRefused() {
        const QJsonObject q = quote(0, 14);
        const QString page = q.value("links").toObject().value("respond").toString();
        QVERIFY(browser.open(page));
        QVERIFY(browser.exists("#decline"));
        // answered meanwhile, in another tab
        QCOMPARE(
            server.call("POST", "/quotes/respond?action=decline&token=" + q.value("token").toString()).status,
            200);
        QVERIFY(browser.click("#accept"));
        QTRY_COMPARE(browser.text("#notice"), "This quote has already been declined.");
        QCOMPARE(status(q), "declined");
    }

    void anExpiredQuoteSaysSo() {
        const QJsonObject q = quote(-21, -1);
        QVERIFY(browser.open(q.value("links").toObject().value("respond").toString() + "?action=accept"));
        QCOMPARE(browser.text("#notice"),
                 "This quote expired on " +
                     QLocale(QLocale::English).toString(QDate::currentDate().addDays(-1), "d MMM yyyy") +
                     " and can no longer be answered.");
        QVERIFY(!browser.exists("#accept"));
        QVERIFY(browser.exists("#pdf"));
        picture("quote-page-expired");
    }

    void anUnknownLinkShowsNothing() {
        QVERIFY(browser.open(server.baseUrl() + "/public/quotes/" + QString(43, 'x')));
        QCOMPARE(browser.title(), "Quote not found");
        QVERIFY(!browser.text("body").contains("Dlamini"));
    }
};

QTEST_MAIN(QuotePageTest)
#include "test_quote_page.moc"
