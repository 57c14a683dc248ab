// The template studio: the gallery of the built-in and saved templates, which one is selected, the
// sample invoice, the page a preview is sized to, and the screen's download and draft.
#include "AppHarness.h"
#include "InvoiceRenderer.h"
#include "InvoiceTemplate.h"
#include "PdfFixture.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "billing/TemplateStudio.h"
#include "billing/TemplateStudioScreen.h"
#include "core/LocalStore.h"
#include "nav/Router.h"
#include "ui/DialogFrame.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

using namespace steps;

class TemplateStudioTest : public QObject {
    Q_OBJECT
    PdfFixture pdf;
    ServerFixture server;
    QJsonObject me;
    QString token;
    qint64 pid = 0, saved = 0;
    const QString builtInId = invoice_template::builtIn().value("id").toString();

    QJsonObject savedRecord(const QString& id, const QJsonObject& tpl, const QString& description = {}) {
        return {{"id", id}, {"name", "Karoo Teal"}, {"description", description}, {"template", tpl}};
    }

private slots:
    void initTestCase() {
        QVERIFY(pdf.start("studio-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "studio-key");
        QVERIFY(server.start());
        me = server.registerUser("studio@karoodigital.co.za", "Str0ng!pass", "Pieter", "van Wyk");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
        const auto a = server.call(
            "POST", QStringLiteral("/invoice-templates?portfolio_id=%1").arg(pid),
            {{"name", "Karoo Teal"},
             {"template", QJsonObject{{"title", "TAX INVOICE"},
                                      {"page", QJsonObject{{"size", "A5"}, {"orientation", "landscape"}}}}}},
            token);
        QCOMPARE(a.status, 201);
        saved = a.body.value("data").toObject().value("template").toObject().value("id").toInteger();
    }

    void galleryAndSelection() {
        using namespace template_studio;
        QList<Entry> g = gallery(QJsonArray{savedRecord("7", {{"title", "Quote"}})});
        QCOMPARE(g.size(), 2);
        QVERIFY(g[0].isBuiltIn);
        QCOMPARE(g[1].description, "Saved invoice template");
        QCOMPARE(selection(g, {}, builtInId, {}), 0);
        QCOMPARE(selection(g, {}, "7", {}), 1);
        QCOMPARE(selection(g, {}, "unknown", {}), 0);  // an unknown source selects the first entry
        QCOMPARE(selection(g, "7", builtInId, {}), 1); // the route's id comes first
        QCOMPARE(selection({}, {}, {}, {}), -1);
        // A saved template with the built-in's id replaces the built-in card in place.
        g = gallery(QJsonArray{savedRecord(builtInId, {{"title", "Ours"}}, "Our own")});
        QCOMPARE(g.size(), 1);
        QVERIFY(!g[0].isBuiltIn);
        QCOMPARE(g[0].description, "Our own");
    }

    void sampleAndPage() {
        using namespace template_studio;
        const InvoiceDocumentData d =
            sample(invoice_template::normalize({{"title", ""}}), {{"name", "Mthembu"}});
        QCOMPARE(d.title, "Invoice");
        QCOMPARE(d.issuer.name, "Mthembu");
        QCOMPARE(d.items.size(), 3);
        QCOMPARE(d.subtotal.cents() + d.taxAmount.cents(), d.totalAmount.cents());
        QCOMPARE(d.totalAmount.cents(), 1960750);
        // A landscape A5 template previews on a 210 × 148 mm page.
        const QJsonObject a5 = invoice_template::normalize(
            {{"page", QJsonObject{{"size", "A5"}, {"orientation", "landscape"}}}});
        QVERIFY(invoice_renderer::previewStyle(a5, 0.22).contains("width:210mm;min-height:148mm"));
        QCOMPARE(pageText(a5), "A5 / landscape");
        // The logo's version mark: midnight UTC at the start of 1 May 2024, in milliseconds.
        const QString logo = logoAddress(
            {{"logo_url", "https://cdn.example.co.za\\/logo.png"}, {"logo_version", "2024-05-01"}});
        QCOMPARE(logo, "https://cdn.example.co.za/logo.png?v=1714521600000");
        QCOMPARE(logoAddress({{"logo_url", "https://x.co.za/l.png?s=1"}, {"logo_version", "r7"}}),
                 "https://x.co.za/l.png?s=1&v=r7");
        QCOMPARE(logoAddress({}), "");
    }

    void studioScreen() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open(QStringLiteral("/invoice-templates/studio/new?sourceTemplate=%1").arg(saved));
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* s = qobject_cast<TemplateStudioScreen*>(w.host()->currentScreen());
        QVERIFY(s);
        QCOMPARE(s->entries().size(), 2);
        QCOMPARE(s->selected(), 1); // the query's template
        QVERIFY(s->previewHtml(1, 0.22).contains("TAX INVOICE"));
        QVERIFY(s->previewHtml(1, 0.22).contains("Event production management"));
        save(&w, "template-studio");
        s->select(1, true);
        QVERIFY(s->previewDialog());
        QCOMPARE(s->previewDialog()->findChild<QLabel*>("factPage")->text(), "A5 / landscape");
        save(s->previewDialog(), "template-studio-preview");

        // A copy with its own title, labels and sections, saved as the portfolio's template.
        s->previewDialog()->close();
        StepFormDialog* copy = s->editCopy();
        QVERIFY(copy);
        QCOMPARE(copy->field("name"), "Copy of Karoo Teal");
        copy->setField("name", "Mthembu Tax Invoice");
        copy->setField("title", "Tax Invoice");
        copy->setField("bill_to", "Invoice to");
        copy->setField("notes", "false");
        save(copy, "template-studio-copy");
        copy->submit();
        QVERIFY(waitFor([&] { return s->entries().size() == 3; }));
        const template_studio::Entry made = s->entries().at(s->selected());
        QCOMPARE(made.name, "Mthembu Tax Invoice");
        QVERIFY(!made.isBuiltIn);
        QCOMPARE(made.tpl.value("labels").toObject().value("bill_to").toString(), "Invoice to");
        QVERIFY(!made.tpl.value("visibility").toObject().value("notes").toBool());
        const QString copyHtml = s->previewHtml(s->selected(), 1.0);
        QVERIFY(copyHtml.contains("Invoice to"));
        QCOMPARE(made.tpl.value("page").toObject().value("size").toString(), "A5"); // the rest is kept

        s->select(1);
        s->useAsDraft();
        QVERIFY(s->banners()->success().contains("Karoo Teal is now the current invoice template draft"));
        const QJsonObject draft =
            QJsonDocument::fromJson(w.context().store->value("invoice-template-draft").toUtf8()).object();
        QCOMPARE(draft.value("title").toString(), "TAX INVOICE");
        QVERIFY(waitFor([&] { return w.context().router->current().path == "/billing"; }, 3000));
    }

    void studioLoadFailureOffersRetry() {
        ServerFixture gone;
        QVERIFY(gone.start());
        const QJsonObject other =
            gone.registerUser("gone@karoodigital.co.za", "Str0ng!pass", "Lerato", "Khumalo");
        AppHarness app(gone.baseUrl());
        app.storeSession(other);
        AppWindow& w = app.open("/invoice-templates/studio");
        QVERIFY(app.waitSettled());
        gone.stop();
        auto* s = qobject_cast<TemplateStudioScreen*>(w.host()->currentScreen());
        QVERIFY(s);
        emit s->state()->retryRequested();
        QVERIFY(waitFor([&] { return s->state()->isError(); }));
        QVERIFY(!s->state()->message().isEmpty());
    }
};

QTEST_MAIN(TemplateStudioTest)
#include "test_template_studio.moc"
