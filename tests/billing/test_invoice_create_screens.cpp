// Creating an invoice on the "/create-invoice" screen as a user would, against
// the real service with norvy-pdf printing and an SMTP relay on loopback: a
// catalogue service used on a line raises its usage, the number the screen chose
// is already taken and a fresh one is used, and the client gets the PDF.
#include "AppHarness.h"
#include "PdfFixture.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "SmtpListener.h"
#include "app/ScreenHost.h"
#include "billing/InvoiceCreateScreen.h"
#include "billing/InvoiceListScreen.h"
#include "billing/LineItemEditor.h"
#include "billing/ServicePicker.h"
#include "billing/TaxRatePicker.h"
#include "ui/ConfirmDialog.h"
#include "ui/RecordPicker.h"
#include "ui/StatusBanners.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace steps;

class InvoiceCreateScreensTest : public QObject {
    Q_OBJECT
    PdfFixture pdf;
    SmtpListener relay;
    ServerFixture server;
    QJsonObject me;
    QString token;
    qint64 pid = 0, client = 0, service = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    QJsonObject data(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, path(tail), body, token).body.value("data").toObject();
    }

private slots:
    void initTestCase() {
        QVERIFY(pdf.start("screen-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "screen-key");
        relay.configure(server);
        QVERIFY(server.start({"--public"}));
        me = server.registerUser("invoices@karoodigital.co.za", "Str0ng!pass", "Pieter", "van Wyk");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
        client = data("POST", "/clients",
                      {{"first_name", "Thandeka"},
                       {"last_name", "Mokoena"},
                       {"email", "thandeka@umoyafoods.co.za"},
                       {"company", "Umoya Foods"},
                       {"address", "22 Long Street"},
                       {"city", "Cape Town"},
                       {"state", "Western Cape"},
                       {"zip_code", "8001"}})
                     .value("client")
                     .toObject()
                     .value("id")
                     .toInteger();
        service = data("POST", "/products",
                       {{"name", "Logo design"},
                        {"description", "Three concepts and two rounds of changes"},
                        {"unit_price", "2 500,00"}})
                      .value("product")
                      .toObject()
                      .value("id")
                      .toInteger();
        data("POST", "/products", {{"name", "Catering for 40"}, {"unit_price", "617.25"}});
        data("POST", "/tax/rates", {{"name", "VAT"}, {"code", "VAT"}, {"percentage", 15}, {"is_default", 1}});
        QCOMPARE(server
                     .call("POST", QStringLiteral("/invoice-templates?portfolio_id=%1").arg(pid),
                           {{"name", "Karoo Teal"},
                            {"template_json",
                             QString::fromUtf8(QJsonDocument(QJsonObject{{"title", "TAX INVOICE"}})
                                                   .toJson(QJsonDocument::Compact))}},
                           token)
                     .status,
                 201);
        QVERIFY(client > 0 && service > 0);
    }

    // The tax-rate picker: the portfolio's rates by search, a stored rate no longer among them kept
    // and named, and without rates a field that refuses what it cannot read.
    void tax_rate_picker() {
        TaxRatePicker p;
        p.setRates({QJsonObject{{"id", 1}, {"name", "VAT"}, {"percentage", "15.00"}, {"is_default", 1}},
                    QJsonObject{{"id", 2}, {"name", "Zero-rated"}, {"percentage", "0"}}});
        QCOMPARE(p.defaultRate()->plain(), "15");
        p.setRate(Decimal{145, 1});
        QCOMPARE(p.buttonText(), "As saved (14,5%)");
        p.picker()->open();
        p.picker()->search("zero");
        QVERIFY(waitFor([&] { return p.picker()->entries().size() == 1; }));
        p.picker()->choose(0);
        QCOMPARE(p.buttonText(), "Zero-rated (0,0%)");
        p.choose(1);
        QCOMPARE(p.rate().plain(), "15");
        TaxRatePicker typed;
        typed.setRates({});
        typed.numberField()->setText("15%%");
        QVERIFY(!typed.readable());
        QVERIFY(!typed.error().isEmpty());
        typed.numberField()->setText("14,5 %");
        QVERIFY(typed.readable());
        QCOMPARE(typed.rate().plain(), "14.5");
    }

    void a_catalogue_service_on_a_new_invoice_sent_by_email() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open(QStringLiteral("/create-invoice?client_id=%1").arg(client));
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* s = qobject_cast<InvoiceCreateScreen*>(w.host()->currentScreen());
        QVERIFY(s);
        // The client from the address, the default rate, and nothing to send yet.
        QVERIFY2(s->snapshotText().contains("Client: Umoya Foods"), qPrintable(s->snapshotText()));
        QCOMPARE(s->form().taxRate.toDouble(), 15.0);
        QVERIFY(s->complete(InvoiceCreateScreen::Details));
        QVERIFY(!s->complete(InvoiceCreateScreen::Review));
        // The template chooser searches the built-in and the portfolio's saved templates.
        RecordPicker* templates = s->templateChooser();
        QCOMPARE(templates->buttonText(), QString("NorvyMinimal"));
        templates->open();
        templates->search("teal");
        QVERIFY(waitFor([&] { return templates->entries().size() == 1; }));
        QVERIFY(templates->entries().first().startsWith("Karoo Teal"));
        templates->choose(0);
        QVERIFY(s->html().contains("TAX INVOICE"));
        templates->open();
        templates->search("minimal");
        QVERIFY(waitFor([&] { return templates->entries().size() == 1; }));
        templates->choose(0);
        QVERIFY(!s->html().contains("TAX INVOICE"));
        save(&w, "invoice-create-details");

        s->showStep(InvoiceCreateScreen::Items);
        QJsonObject logo;
        for (const QJsonValue& v : s->services())
            if (v.toObject().value("id").toInteger() == service) logo = v.toObject();
        // The catalogue is searched by name, any case.
        QCOMPARE(s->items()->row(0).service->entries("LOGO").size(), 1);
        s->items()->pickService(0, logo);
        QVERIFY(s->items()->row(0).linked->isVisibleTo(s));
        s->items()->addLine(); // left blank: neither sent, shown nor counted
        s->items()->setLine(1, "", "0", "abc");
        QCOMPARE(s->form().lines[1].quantity.plain(), QString("1"));
        QCOMPARE(s->items()->row(1).quantity->text(), QString("1"));
        // An unreadable price stays as typed with the error under its line, and holds the step.
        QCOMPARE(s->items()->row(1).unitPrice->text(), QString("abc"));
        QVERIFY(!s->items()->row(1).priceError->isHidden());
        QVERIFY(!s->complete(InvoiceCreateScreen::Items));
        s->items()->setLine(1, "", "", "");
        QVERIFY(s->items()->row(1).priceError->isHidden());
        s->items()->setLine(0, "Logo design", "2", "2500");
        QVERIFY(s->complete(InvoiceCreateScreen::Items));
        save(&w, "invoice-create-items");

        s->showStep(InvoiceCreateScreen::Extras);
        s->chooseTaxRate(0);
        QCOMPARE(s->taxChoice()->buttonText(), QString("None (0%)"));
        QCOMPARE(s->form().taxRate.toDouble(), 0.0);
        s->chooseTaxRate(1);
        QCOMPARE(s->taxChoice()->buttonText(), QString("VAT (15,0%)"));

        s->showStep(InvoiceCreateScreen::Review);
        QVERIFY(s->snapshotText().contains("Total: R"));
        QVERIFY(s->snapshotText().replace(QChar(0xA0), ' ').contains("R 5 750,00")); // 2 × 2 500 + 15 %
        QVERIFY(s->html().contains("Three concepts and two rounds of changes"));
        QTest::qWait(1500); // the document view draws the preview
        QVERIFY(s->previewShown());
        save(&w, "invoice-create-review");
        w.resize(900, 900);
        save(&w, "invoice-create-review-narrow");
        w.resize(1366, 768);

        // Another invoice takes the screen's number first: the screen tries a fresh one.
        const QString taken = s->form().number;
        QCOMPARE(
            server
                .call("POST", path("/invoices"),
                      {{"client_id", client},
                       {"invoice_number", taken},
                       {"items", QJsonArray{QJsonObject{{"description", "Deposit"}, {"unit_price", 100}}}}},
                      token)
                .status,
            201);
        // Enter in a field submits, as the button does.
        QTest::keyClick(s->findChild<QLineEdit*>("discountAmount"), Qt::Key_Return);
        ConfirmDialog* confirm = s->findChild<ConfirmDialog*>();
        QVERIFY(confirm);
        save(confirm, "invoice-create-confirm");
        confirm->confirmButton()->click();
        const QPointer<ConfirmDialog> asked = confirm;
        QTRY_VERIFY2_WITH_TIMEOUT(app.path() == "/billing", qPrintable(asked ? asked->error() : QString()),
                                  20000);
        QVERIFY(app.waitSettled());
        QVERIFY(qobject_cast<InvoiceListScreen*>(w.host()->currentScreen()));
        // The success text stays on the list (shown once, not rebuilt away).
        QTest::qWait(100);
        auto* banners = w.host()->currentScreen()->findChild<StatusBanners*>();
        QVERIFY(banners && !banners->success().isEmpty());

        const QJsonArray invoices = data("GET", "/invoices").value("invoices").toArray();
        QCOMPARE(invoices.size(), 2);
        QJsonObject made;
        for (const QJsonValue& v : invoices)
            if (v.toObject().value("invoice_number").toString() != taken) made = v.toObject();
        // The service's series: the screen showed its first number, then took the next one.
        QCOMPARE(taken, QString("INV-00001"));
        QCOMPARE(made.value("invoice_number").toString(), QString("INV-00002"));
        QCOMPARE(made.value("total_amount").toString(), QString("5750.00"));
        QCOMPARE(made.value("status").toString(), QString("sent"));
        const QJsonObject stored =
            data("GET", QStringLiteral("/invoices/%1").arg(made.value("id").toInteger()))
                .value("invoice")
                .toObject();
        QCOMPARE(stored.value("items").toArray().size(), 1);
        QCOMPARE(stored.value("items").toArray().first().toObject().value("service_id").toInteger(), service);
        QCOMPARE(data("GET", QStringLiteral("/products/%1").arg(service))
                     .value("product")
                     .toObject()
                     .value("usage_count")
                     .toInt(),
                 1);

        QTRY_COMPARE_WITH_TIMEOUT(relay.messages.size(), 1, 15000);
        const QList<SmtpListener::Part> parts = SmtpListener::parts(relay.messages.first());
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].fileName, made.value("invoice_number").toString() + ".pdf");
        QVERIFY(parts[1].content.startsWith("%PDF-"));
        QVERIFY(QString::fromUtf8(parts[0].content).contains("/v1/public/invoice/"));
    }
};

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(
        Qt::AA_ShareOpenGLContexts); // the document engine needs it before the application
    QApplication app(argc, argv);
    InvoiceCreateScreensTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_invoice_create_screens.moc"
