// Saved invoice templates and the invoice PDF the service makes, over real HTTP
// with norvy-pdf printing.
#include "InvoiceTemplate.h"
#include "PdfFixture.h"
#include "ServerFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

class InvoiceDocumentsServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QString token, otherToken;
    qint64 pid = 0, otherPid = 0;

    QString templates(qint64 portfolio, const QString& tail = {}) {
        return QStringLiteral("/invoice-templates%1?portfolio_id=%2").arg(tail).arg(portfolio);
    }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }

    // The text of a PDF (pdftotext -layout, no-break spaces as blanks) and its page count.
    static std::pair<QString, int> readPdf(const QByteArray& pdfBytes) {
        QTemporaryDir dir;
        QFile f(dir.filePath("document.pdf"));
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(pdfBytes);
        f.close();
        QProcess text;
        text.start("pdftotext", {"-layout", f.fileName(), "-"});
        text.waitForFinished(20000);
        const QString out = QString::fromUtf8(text.readAllStandardOutput()).replace(QChar(0xA0), ' ');
        return {out, int(out.count(QChar('\f')))};
    }

    qint64 invoiceOf(qint64 client, const QString& number, int lines, const QString& rate,
                     const QString& discount) {
        QJsonArray items;
        for (int i = 1; i <= lines; ++i)
            items.append(QJsonObject{{"description", QString("Line %1 of the job").arg(i, 2, 10, QChar('0'))},
                                     {"quantity", "1"},
                                     {"unit_price", "100"}});
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        const auto a = server.call("POST", QString("/portfolios/%1/invoices").arg(pid),
                                   {{"client_id", client},
                                    {"invoice_number", number},
                                    {"status", "sent"},
                                    {"issue_date", today},
                                    {"due_date", today},
                                    {"tax_rate", rate},
                                    {"discount_amount", discount},
                                    {"items", items}},
                                   token);
        return a.status == 201 ? data(a).value("invoice").toObject().value("id").toInteger() : 0;
    }

    QByteArray pdfOf(qint64 invoice, const QJsonObject& tpl) {
        const auto a =
            server.call("POST", QString("/invoices/%1/pdf/custom?portfolio_id=%2").arg(invoice).arg(pid),
                        {{"template", tpl}}, token);
        return a.status == 200 ? a.raw : QByteArray();
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(pdf.start("service-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "service-key");
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("documents@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QJsonObject other = server.registerUser("other@example.co.za");
        otherToken = other.value("tokens").toObject().value("access_token").toString();
        otherPid = other.value("portfolio").toObject().value("id").toInteger();
    }

    void templates_are_kept_as_sent() {
        const QString json = R"({"title":"TAX INVOICE","palette":{"primary":"#01847e"},"extra":[1,2]})";
        auto a = server.call("POST", templates(pid),
                             {{"name", "Teal"}, {"description", "Our look"}, {"template_json", json}}, token);
        QCOMPARE(a.status, 201);
        const qint64 id = data(a).value("template").toObject().value("id").toInteger();
        a = server.call("GET", templates(pid, QString("/%1").arg(id)), {}, token);
        QCOMPARE(a.status, 200);
        QCOMPARE(data(a).value("template").toObject().value("template_json").toString(), json);
        QCOMPARE(data(a).value("template").toObject().value("template").toObject().value("title").toString(),
                 QString("TAX INVOICE"));

        a = server.call("PATCH", templates(pid, QString("/%1").arg(id)),
                        {{"template", QJsonObject{{"title", "QUOTE"}}}}, token);
        QCOMPARE(a.status, 200);
        QCOMPARE(data(a).value("template").toObject().value("template_json").toString(),
                 QString(R"({"title":"QUOTE"})"));
        QCOMPARE(data(a).value("template").toObject().value("name").toString(), QString("Teal"));

        a = server.call("GET", templates(pid), {}, token);
        QCOMPARE(data(a).value("templates").toArray().size(), 1);

        // Another portfolio's member sees nothing of it, through either portfolio.
        QCOMPARE(server.call("GET", templates(otherPid, QString("/%1").arg(id)), {}, otherToken).status, 404);
        QCOMPARE(server.call("DELETE", templates(otherPid, QString("/%1").arg(id)), {}, otherToken).status,
                 404);
        QVERIFY(server.call("GET", templates(pid, QString("/%1").arg(id)), {}, otherToken).status >= 403);

        QCOMPARE(server.call("DELETE", templates(pid, QString("/%1").arg(id)), {}, token).status, 200);
        QCOMPARE(server.call("GET", templates(pid, QString("/%1").arg(id)), {}, token).status, 404);
    }

    void bad_templates_are_refused_data() {
        QTest::addColumn<QJsonValue>("json");
        QTest::newRow("missing") << QJsonValue();
        QTest::newRow("not JSON") << QJsonValue("{title:");
        QTest::newRow("a list") << QJsonValue("[1]");
        QTest::newRow("over 256 KB") << QJsonValue(
            QString(R"({"title":"%1"})").arg(QString(300 * 1024, 'x')));
    }
    void bad_templates_are_refused() {
        QFETCH(QJsonValue, json);
        QJsonObject body{{"name", "Bad"}};
        if (!json.isUndefined() && !json.isNull()) body.insert("template_json", json);
        const auto a = server.call("POST", templates(pid), body, token);
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains("template_json"));
    }

    void custom_invoice_pdf_from_the_stored_invoice() {
        auto a = server.call("POST", QString("/portfolios/%1/clients").arg(pid),
                             {{"first_name", "Thandeka"},
                              {"last_name", "Mokoena"},
                              {"email", "thandeka@umoyafoods.co.za"},
                              {"company", "Umoya Foods"},
                              {"address", "22 Long Street"},
                              {"city", "Cape Town"},
                              {"state", "Western Cape"},
                              {"zip_code", "8001"},
                              {"country", "South Africa"}},
                             token);
        QVERIFY2(a.status == 201, a.raw.constData());
        const qint64 client = data(a).value("client").toObject().value("id").toInteger();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        a = server.call("POST", QString("/portfolios/%1/invoices").arg(pid),
                        {{"client_id", client},
                         {"invoice_number", "INV-2026-020"},
                         {"status", "sent"},
                         {"issue_date", today},
                         {"due_date", today},
                         {"tax_rate", 15},
                         {"items", QJsonArray{QJsonObject{{"description", "Catering for 40"},
                                                          {"quantity", "2"},
                                                          {"unit_price", "617.25"}}}}},
                        token);
        QVERIFY2(a.status == 201, a.raw.constData());
        const qint64 iid = data(a).value("invoice").toObject().value("id").toInteger();
        const QString path = QString("/invoices/%1/pdf/custom?portfolio_id=%2").arg(iid).arg(pid);

        QTemporaryDir dir;
        for (const QJsonObject& body : {QJsonObject{{"filename", "invoice-custom.pdf"}},
                                        QJsonObject{{"template", QJsonObject{{"title", "TAX INVOICE"}}}}}) {
            a = server.call("POST", path, body, token);
            QCOMPARE(a.status, 200);
            QVERIFY(a.raw.startsWith("%PDF-"));
            QFile f(dir.filePath("invoice.pdf"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(a.raw);
            f.close();
            QProcess text;
            text.start("pdftotext", {"-layout", f.fileName(), "-"});
            QVERIFY(text.waitForFinished(20000));
            const QString out = QString::fromUtf8(text.readAllStandardOutput()).replace(QChar(0xA0), ' ');
            for (const QString& expected : {"INV-2026-020", "Thandeka Mokoena", "Catering for 40",
                                            "R 1 234,50", "R 185,18", "R 1 419,68"})
                QVERIFY2(out.contains(expected), qPrintable(expected + " missing from:\n" + out));
            if (body.contains("template")) QVERIFY(out.contains("TAX INVOICE"));
        }
        // Another portfolio's invoice does not exist for this caller.
        QCOMPARE(server
                     .call("POST", QString("/invoices/%1/pdf/custom?portfolio_id=%2").arg(iid).arg(otherPid),
                           {}, otherToken)
                     .status,
                 404);
        QCOMPARE(server.call("POST", path, {{"template", "x"}}, token).status, 422);
    }

    // A VAT vendor's invoice to a VAT-registered client, long enough for several pages, part-paid and
    // discounted: every element of a full tax invoice, every line once, the totals once after them.
    void tax_invoice_over_several_pages() {
        auto a = server.call("PATCH", QString("/portfolios/%1").arg(pid),
                             {{"name", "Mthembu Plumbing (Pty) Ltd"},
                              {"trading_name", "Mthembu Plumbing (Pty) Ltd"},
                              {"vat_number", "4123456789"},
                              {"address_street", "12 Bree Street"},
                              {"address_city", "Cape Town"},
                              {"address_province", "Western Cape"},
                              {"address_postal_code", "8001"},
                              {"phone_number", "+27 21 555 0101"}},
                             token);
        QVERIFY2(a.status == 200, a.raw.constData());
        a = server.call("POST", QString("/portfolios/%1/clients").arg(pid),
                        {{"first_name", "Sipho"},
                         {"last_name", "Dlamini"},
                         {"email", "sipho@karooridge.co.za"},
                         {"company", "Karoo Ridge Lodge"},
                         {"address", "4 Church Street"},
                         {"city", "Graaff-Reinet"},
                         {"state", "Eastern Cape"},
                         {"zip_code", "6280"},
                         {"country", "South Africa"},
                         {"vat_number", "4987654321"}},
                        token);
        QVERIFY2(a.status == 201, a.raw.constData());
        const qint64 client = data(a).value("client").toObject().value("id").toInteger();
        // The bank account the documents print, with the refusals beside their fields.
        const QString banking = QString("/portfolios/%1/banking-details").arg(pid);
        a = server.call("PUT", banking, {{"account_number", "62 81 abc"}, {"branch_code", "25-06"}}, token);
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains("account_number"));
        QVERIFY(a.body.value("errors").toObject().contains("branch_code"));
        QCOMPARE(server.call("GET", banking, {}, otherToken).status, 404);
        a = server.call("PUT", banking,
                        {{"bank_name", "First National Bank"},
                         {"account_holder", "Mthembu Plumbing (Pty) Ltd"},
                         {"account_number", "62812345678"},
                         {"branch_code", "250655"},
                         {"account_type", "Cheque"}},
                        token);
        QVERIFY2(a.status == 200, a.raw.constData());
        QCOMPARE(data(server.call("GET", banking, {}, token))
                     .value("banking_details")
                     .toObject()
                     .value("branch_code")
                     .toString(),
                 "250655");
        const qint64 iid = invoiceOf(client, "INV-2027-030", 30, "15", "100");
        QVERIFY(iid > 0);
        a = server.call("POST", QString("/portfolios/%1/invoices/%2/record-payment").arg(pid).arg(iid),
                        {{"amount", "500"},
                         {"payment_date", QDate::currentDate().toString("yyyy-MM-dd")},
                         {"payment_method", "eft"}},
                        token);
        QVERIFY2(a.status == 200, a.raw.constData());

        for (const QJsonObject& tpl : {invoice_template::builtIn(), invoice_template::pdfTest()}) {
            const QByteArray pdf = pdfOf(iid, tpl);
            const auto [text, pages] = readPdf(pdf);
            QVERIFY2(pages >= 2, qPrintable(text));
            if (const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR"); !dir.isEmpty()) {
                QFile out(QDir(dir).filePath("tax-invoice-30-lines-" +
                                             tpl.value("grid").toObject().value("mode").toString() + ".pdf"));
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(pdf);
            }
            QStringList expected = {"Tax Invoice",
                                    "INV-2027-030",
                                    "Mthembu Plumbing (Pty) Ltd",
                                    "12 Bree Street",
                                    "Cape Town 8001",
                                    "+27 21 555 0101",
                                    "VAT No. 4123456789",
                                    "Karoo Ridge Lodge",
                                    "4 Church Street",
                                    "VAT No. 4987654321",
                                    "R 3 000,00",
                                    "-R 100,00",
                                    "VAT 15%",
                                    "R 435,00",
                                    "R 3 335,00",
                                    "R 500,00",
                                    "R 2 835,00",
                                    "First National Bank",
                                    "62812345678",
                                    "Branch code 250655",
                                    "Pay by EFT"};
            for (int i = 1; i <= 30; ++i)
                expected << QString("Line %1 of the job").arg(i, 2, 10, QChar('0'));
            for (const QString& e : expected)
                QVERIFY2(text.count(e) >= 1, qPrintable(e + " missing from:\n" + text));
            QVERIFY2(text.count("Subtotal", Qt::CaseInsensitive) == 1, qPrintable(text));
            // Every page numbered at its foot.
            for (int page = 1; page <= pages; ++page)
                QVERIFY2(text.contains(QString("Page %1 of %2").arg(page).arg(pages)), qPrintable(text));
            QVERIFY2(text.indexOf("Subtotal", 0, Qt::CaseInsensitive) > text.indexOf("Line 30 of the job"),
                     qPrintable(text));
        }
    }

    // The VAT row names the rate used: a zero-rated invoice never says 15 %.
    void zero_rated_invoice_names_its_rate() {
        const qint64 client = data(server.call("GET", QString("/portfolios/%1/clients").arg(pid), {}, token))
                                  .value("clients")
                                  .toArray()
                                  .first()
                                  .toObject()
                                  .value("id")
                                  .toInteger();
        const qint64 iid = invoiceOf(client, "INV-2027-031", 2, "0", "0");
        QVERIFY(iid > 0);
        for (const QJsonObject& tpl : {invoice_template::builtIn(), invoice_template::pdfTest()}) {
            const QString text = readPdf(pdfOf(iid, tpl)).first;
            QVERIFY2(text.contains("VAT 0%"), qPrintable(text));
            QVERIFY2(!text.contains("15%"), qPrintable(text));
            QVERIFY2(!text.contains("Discount"), qPrintable(text));
            QVERIFY2(!text.contains("Page 1 of"), qPrintable(text)); // one page: no number
        }
    }
};

QTEST_GUILESS_MAIN(InvoiceDocumentsServiceTest)
#include "test_invoice_documents_service.moc"
