// Creating an invoice with its document over real HTTP: the PDF printed by the
// real norvy-pdf from the HTML sent, e-mailed through an SMTP relay on loopback
// with the PDF attached and the pay link, or handed back for saving; a number
// already in use refused before anything is stored or sent.
#include "PdfFixture.h"
#include "ServerFixture.h"
#include "SmtpListener.h"

#include "InvoiceRenderer.h"
#include "InvoiceTemplate.h"

#include <QDate>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class InvoiceCreateServiceTest : public QObject {
    Q_OBJECT
    PdfFixture pdf;
    SmtpListener relay;
    ServerFixture server;
    QString token;
    qint64 pid = 0, withEmail = 0;

    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    qint64 client(const QString& email) {
        const auto a = server.call("POST", QStringLiteral("/portfolios/%1/clients").arg(pid),
                                   {{"first_name", "Thandeka"},
                                    {"last_name", "Mokoena"},
                                    {"email", email},
                                    {"company", "Umoya Foods"},
                                    {"address", "22 Long Street"},
                                    {"city", "Cape Town"},
                                    {"state", "Western Cape"},
                                    {"zip_code", "8001"}},
                                   token);
        return data(a).value("client").toObject().value("id").toInteger();
    }
    // The document as the program renders it: the built-in template over the invoice's data.
    static QString document(const QString& number) {
        InvoiceDocumentData d;
        d.title = "Invoice";
        d.invoiceNumber = number;
        d.issueDate = "15 Dec 2026";
        d.dueDate = "22 Dec 2026";
        d.issuer = {"From", "Karoo Digital", {"hello@karoodigital.co.za"}, {}};
        d.customer = {"Bill To", "Umoya Foods", {"thandeka@umoyafoods.co.za"}, {}};
        d.items = {{"Catering for 40", {}, "2", Money::fromCents(61725), Money::fromCents(123450)}};
        d.subtotal = Money::fromCents(123450);
        d.taxAmount = Money::fromCents(18518);
        d.totalAmount = Money::fromCents(141968);
        d.notes = {"Thank you for your business."};
        d.brandMark = "Karoo Digital";
        return invoice_renderer::render(invoice_template::normalize(invoice_template::builtIn()), d);
    }
    QJsonObject form(qint64 clientId, const QString& number, const QString& delivery) {
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        return {{"client_id", clientId},
                {"invoice_number", number},
                {"issue_date", today},
                {"due_date", today},
                {"tax_rate", 15},
                {"discount_amount", 0},
                {"currency", "ZAR"},
                {"notes", ""},
                {"terms", "Net 7 days"},
                {"items", QJsonArray{QJsonObject{
                              {"description", "Catering for 40"}, {"quantity", 2}, {"unit_price", 617.25}}}},
                {"html", document(number)},
                {"filename", number + ".pdf"},
                {"delivery", delivery},
                {"page", QJsonObject{{"size", "A4"}, {"orientation", "portrait"}}}};
    }
    int invoices() {
        return data(server.call("GET", QStringLiteral("/portfolios/%1/invoices").arg(pid), {}, token))
            .value("invoices")
            .toArray()
            .size();
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(pdf.start("service-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "service-key");
        relay.configure(server);
        QVERIFY(server.start({"--public"}));
        const QJsonObject owner = server.registerUser("billing@karoodigital.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        withEmail = client("thandeka@umoyafoods.co.za");
        QVERIFY(withEmail > 0);
    }

    void emailed_with_the_pdf_and_the_pay_link() {
        const QJsonObject body = form(withEmail, "INV-482913", "email");
        QVERIFY(body.value("html").toString().size() >
                10000); // a whole document passes the body's text limit
        const auto a = server.call("POST", QStringLiteral("/portfolios/%1/invoices").arg(pid), body, token);
        QVERIFY2(a.status == 201, a.raw.constData());
        QVERIFY(data(a).value("invoice_id").toInteger() > 0);
        QCOMPARE(data(a).value("invoice").toObject().value("status").toString(), QString("sent"));
        QCOMPARE(data(a).value("invoice").toObject().value("total_amount").toString(), QString("1419.68"));

        QTRY_COMPARE_WITH_TIMEOUT(relay.messages.size(), 1, 15000);
        const QString message = relay.messages.first();
        QVERIFY(message.contains("To: <thandeka@umoyafoods.co.za>"));
        const QList<SmtpListener::Part> parts = SmtpListener::parts(message);
        QCOMPARE(parts.size(), 2);
        const QString text = QString::fromUtf8(parts[0].content);
        QVERIFY2(QRegularExpression("/v1/public/invoice/[A-Za-z0-9_-]{43}/pay").match(text).hasMatch(),
                 qPrintable(text));
        QVERIFY(text.contains(data(a).value("pay_link").toString()));
        QCOMPARE(parts[1].fileName, QString("INV-482913.pdf"));
        QVERIFY(parts[1].contentType.startsWith("application/pdf"));
        QVERIFY(parts[1].content.startsWith("%PDF-"));
        const QString printed = PdfFixture::text(parts[1].content);
        for (const QString& expected : {"INV-482913", "Umoya Foods", "Catering for 40", "R 1 419,68"})
            QVERIFY2(printed.contains(expected), qPrintable(expected + " missing from:\n" + printed));
    }

    void a_number_in_use_is_refused_before_anything_is_stored_or_sent() {
        const int before = invoices();
        const int mails = server.outbox().size();
        const auto a = server.call("POST", QStringLiteral("/portfolios/%1/invoices").arg(pid),
                                   form(withEmail, "INV-482913", "email"), token);
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors")
                    .toObject()
                    .value("invoice_number")
                    .toArray()
                    .first()
                    .toString()
                    .contains("already in use"));
        QCOMPARE(invoices(), before);
        QCOMPARE(server.outbox().size(), mails);
        // The same invoice under a fresh number goes through.
        QCOMPARE(server
                     .call("POST", QStringLiteral("/portfolios/%1/invoices").arg(pid),
                           form(withEmail, "INV-482914", "email"), token)
                     .status,
                 201);
    }

    void downloaded_instead_of_mailed() {
        const int mails = server.outbox().size();
        const auto a = server.call("POST", QStringLiteral("/portfolios/%1/invoices").arg(pid),
                                   form(withEmail, "INV-500001", "download"), token);
        QVERIFY2(a.status == 201, a.raw.constData());
        QCOMPARE(data(a).value("invoice").toObject().value("status").toString(), QString("draft"));
        QCOMPARE(data(a).value("filename").toString(), QString("INV-500001.pdf"));
        const QByteArray file = QByteArray::fromBase64(data(a).value("pdf_base64").toString().toLatin1());
        QVERIFY(file.startsWith("%PDF-"));
        QVERIFY(PdfFixture::text(file).contains("INV-500001")); // the document as sent is what is printed
        QCOMPARE(server.outbox().size(), mails);
    }

    void delivery_fields_are_checked_data() {
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("field");
        QTest::newRow("unknown delivery") << QJsonObject{{"delivery", "fax"}} << "delivery";
        QTest::newRow("no document") << QJsonObject{{"html", ""}} << "html";
        QTest::newRow("bad recipient")
            << QJsonObject{{"recipient_email", "not an address"}} << "recipient_email";
    }
    void delivery_fields_are_checked() {
        QFETCH(QJsonObject, change);
        QFETCH(QString, field);
        QJsonObject body = form(withEmail, "INV-600001", "email");
        for (auto it = change.begin(); it != change.end(); ++it)
            body.insert(it.key(), it.value());
        const auto a = server.call("POST", QStringLiteral("/portfolios/%1/invoices").arg(pid), body, token);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.constData());
    }
};

QTEST_GUILESS_MAIN(InvoiceCreateServiceTest)
#include "test_invoice_create_service.moc"
