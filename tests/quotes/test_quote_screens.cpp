// The quote screens against the real service: the whole life of a quote (create,
// e-mail with the PDF, the client's answer through the response screen, convert,
// the invoice opens), the editor locked once answered, an edit saved, the list's
// filters, and the response screen's edge cases. With NORVY_SCREENSHOT_DIR set,
// saves the list, the editor and the response screen in light and dark.
#include "AppHarness.h"
#include "PdfFixture.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "billing/InvoiceDetailScreen.h"
#include "billing/LineItemEditor.h"
#include "billing/ServicePicker.h"
#include "clients/ClientPicker.h"
#include "nav/Router.h"
#include "quotes/QuoteEditorScreen.h"
#include "quotes/QuoteListScreen.h"
#include "quotes/QuoteRespondScreen.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

using namespace steps;

class QuoteScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QJsonObject payload;
    QString token, base;
    qint64 pid = 0, thandi = 0, pieter = 0, delivery = 0, teal = 0;

    qint64 client(const QString& first, const QString& last, const QString& company) {
        return addClient(server, token, pid, first, last, company);
    }
    QJsonObject quote(qint64 cid, int issued, int expires, const QJsonArray& items,
                      const QString& answer = {}) {
        const QJsonObject q = server
                                  .call("POST", base,
                                        {{"client_id", cid},
                                         {"issue_date", day(issued)},
                                         {"expiry_date", day(expires)},
                                         {"tax_rate", 15},
                                         {"items", items}},
                                        token)
                                  .body.value("data")
                                  .toObject()
                                  .value("quote")
                                  .toObject();
        if (!answer.isEmpty())
            server.call("POST", "/quotes/respond?action=" + answer + "&token=" + q.value("token").toString());
        return q;
    }
    QJsonObject stored(qint64 id) {
        return server.call("GET", QStringLiteral("%1/%2").arg(base).arg(id), {}, token)
            .body.value("data")
            .toObject()
            .value("quote")
            .toObject();
    }
    static QJsonArray lines(const QList<std::tuple<QString, int, QString>>& l) {
        QJsonArray out;
        for (const auto& [d, q, p] : l)
            out.append(QJsonObject{{"description", d}, {"quantity", q}, {"unit_price", p}});
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(pdf.start("screens-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "screens-key");
        QVERIFY(server.start({"--public"}));
        payload = server.registerUser("quotes@example.co.za", "Str0ng!pass", "Thandi", "Nkosi");
        token = payload.value("tokens").toObject().value("access_token").toString();
        pid = payload.value("portfolio").toObject().value("id").toInteger();
        base = QStringLiteral("/portfolios/%1/quotes").arg(pid);
        thandi = client("Thandi", "Mokoena", "Mokoena Bakery");
        pieter = client("Pieter", "van der Merwe", "Karoo Solar (Pty) Ltd");
        delivery = server
                       .call("POST", QStringLiteral("/portfolios/%1/products").arg(pid),
                             {{"name", "Delivery to Rosebank"},
                              {"unit_price", "150.00"},
                              {"description", "Same-day delivery"}},
                             token)
                       .body.value("data")
                       .toObject()
                       .value("product")
                       .toObject()
                       .value("id")
                       .toInteger();
        QVERIFY(delivery > 0);
        teal =
            server
                .call("POST", QStringLiteral("/invoice-templates?portfolio_id=%1").arg(pid),
                      {{"name", "Teal"},
                       {"template_json", "{\"title\":\"QUOTATION\",\"palette\":{\"primary\":\"#01847e\"}}"}},
                      token)
                .body.value("data")
                .toObject()
                .value("template")
                .toObject()
                .value("id")
                .toInteger();
        QVERIFY(teal > 0);
        quote(pieter, -2, 12,
              lines({{"Solar panel installation (6 × 450 W)", 1, "38500.00"},
                     {"Hybrid inverter, 5 kVA", 1, "18999.99"}}));
        quote(thandi, -10, 4, lines({{"Wedding cake, three tiers", 1, "2000.00"}}), "accept");
        quote(pieter, -30, -2, lines({{"Site visit", 2, "950.00"}}));
        quote(thandi, -5, 9, lines({{"Catering for 40 guests", 40, "185.50"}}), "decline");
    }

    void wholeLifeOfAQuote() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/create-quote");
        QVERIFY(app.waitSettled());
        auto* editor = screen<QuoteEditorScreen>(app);
        QVERIFY(editor);
        QVERIFY(!editor->submitButton()->isEnabled()); // no client yet
        QCOMPARE(editor->expiryDate()->date(), QDate::currentDate().addDays(7));
        QVERIFY(waitFor([&] { return !editor->client()->isLoading(); }));
        editor->client()->choose(QString::number(thandi));
        QVERIFY(editor->submitButton()->isEnabled());
        LineItemEditor* items = editor->items();
        items->row(0).description->setText("Birthday cake, chocolate");
        items->row(0).quantity->setText("2");
        items->row(0).unitPrice->setText("650,00");
        items->addLine();
        items->row(1).unitPrice->setText("999"); // no description: neither sent nor counted
        items->addLine();
        QVERIFY(
            waitFor([&] { return !items->row(2).service->entries("rosebank").isEmpty(); })); // catalogue in
        items->row(2).service->choose(0);
        QCOMPARE(items->row(2).description->text(), "Delivery to Rosebank");
        QCOMPARE(items->row(2).unitPrice->text(), "150,00"); // en-ZA: a decimal comma
        editor->taxRateField()->setText("15");
        editor->discountField()->setText("50");
        QCOMPARE(editor->totalText("Subtotal"), QStringLiteral("R\u00a01\u00a0450,00"));
        QCOMPARE(editor->totalText("Tax"), QStringLiteral("R\u00a0210,00"));
        QCOMPARE(editor->findChild<QLabel*>("quoteTaxLabel")->text(), "Tax (15,0%)"); // en-ZA comma
        QCOMPARE(editor->totalText("Total"), QStringLiteral("R\u00a01\u00a0610,00"));
        // The preview reads as the quote will: its dates, who it is for and every line.
        const QString lines =
            editor->findChild<QLabel*>("quotePreviewLines")->text().replace(QChar(0xA0), ' ');
        QVERIFY2(lines.contains("Birthday cake, chocolate — 2 × R 650,00 = R 1 300,00"), qPrintable(lines));
        QVERIFY(lines.contains("Delivery to Rosebank"));
        QVERIFY(!lines.contains("999"));
        QVERIFY(editor->findChild<QLabel*>("quotePreviewBillTo")->text().contains("Mokoena"));
        QVERIFY(editor->findChild<QLabel*>("quotePreviewDates")->text().contains("Valid until"));
        QCOMPARE(editor->body().value("items").toArray().size(), 2);
        QVERIFY(
            waitFor([&] { return editor->templateChooser()->count() == 2; })); // built-in, then the saved one
        editor->templateChooser()->setCurrentIndex(1);

        editor->submit();
        QVERIFY(waitFor([&] { return editor->sendDialog() != nullptr; }));
        const qint64 id = editor->quoteId();
        QCOMPARE(stored(id).value("total_amount").toString(), "1610.00"); // the service agrees
        QCOMPARE(stored(id).value("items").toArray().last().toObject().value("service_id").toInteger(),
                 delivery);
        QCOMPARE(stored(id).value("template_id").toInteger(),
                 teal); // its PDF is drawn with the chosen template
        QPushButton* send = buttonWithText(editor->sendDialog(), "Send Email");
        QVERIFY(send);
        send->click();
        QVERIFY(waitFor([&] { return app.path() == "/quotes"; }));
        QVERIFY(app.waitSettled());
        auto* list = screen<QuoteListScreen>(app);
        QCOMPARE(list->banners()->success(), "Quote created and email sent to client.");

        // the client's mail: the PDF and the answer links
        const QJsonObject mail = server.outbox().last().toObject();
        QCOMPARE(mail.value("to").toString(), "thandi@example.co.za");
        QCOMPARE(mail.value("attachments").toArray().first().toObject().value("content_type").toString(),
                 "application/pdf");
        const QString quoteToken = stored(id).value("token").toString();
        QVERIFY(mail.value("body").toString().contains(quoteToken + "?action=accept"));

        // the client answers through the response screen
        AppHarness client(server.baseUrl());
        client.open("/quotes/respond?token=" + quoteToken + "&action=ACCEPT");
        QVERIFY(client.waitSettled());
        auto* respond = screen<QuoteRespondScreen>(client);
        QVERIFY(waitFor([&] { return respond->resultCard() != nullptr; }));
        QCOMPARE(respond->banners()->success(), "Quote accepted successfully.");
        QVERIFY2(respond->resultText().contains("Quotation Accepted"), qPrintable(respond->resultText()));
        QVERIFY(respond->resultText().contains(QStringLiteral("R\u00a01\u00a0610,00")));
        QCOMPARE(stored(id).value("status").toString(), "accepted");

        // the business converts it, and the invoice opens
        list->list()->reload();
        QVERIFY(waitFor([&] {
            for (const QJsonValue& v : list->list()->records())
                if (v.toObject().value("id").toInteger() == id)
                    return v.toObject().value("status").toString() == "accepted";
            return false;
        }));
        list->convert(stored(id));
        QVERIFY(waitFor([&] { return app.path().startsWith("/invoice/"); }));
        QVERIFY(app.waitSettled());
        auto* invoice = screen<InvoiceDetailScreen>(app);
        QVERIFY(waitFor([&] { return !invoice->invoice().isEmpty(); }));
        QCOMPARE(invoice->invoice().value("total_amount").toString(), "1610.00");
        QCOMPARE(invoice->invoice().value("client_id").toInteger(), thandi);
        QCOMPARE(stored(id).value("invoice_id").toInteger(), invoice->invoice().value("id").toInteger());
    }

    void editorLockedOnceAnswered() {
        const QJsonObject q = quote(thandi, 0, 7, lines({{"Cupcakes", 24, "25.50"}}), "accept");
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open(QStringLiteral("/quote/%1").arg(q.value("id").toInteger()));
        QVERIFY(app.waitSettled());
        auto* editor = screen<QuoteEditorScreen>(app);
        QVERIFY(editor->isLocked());
        QCOMPARE(editor->lockNotice()->text(), "This quote has been accepted. Editing is disabled.");
        QVERIFY(!editor->submitButton()->isEnabled());
        QVERIFY(!editor->items()->row(0).description->isEnabled());
        QVERIFY(!editor->taxRateField()->isEnabled());
    }

    void editAndSave() {
        QJsonArray items = lines({{"Panels", 2, "100.00"}});
        items.append(QJsonObject{{"description", "Delivery to Rosebank"},
                                 {"quantity", 1},
                                 {"unit_price", "150.00"},
                                 {"service_id", delivery}});
        const QJsonObject q = quote(pieter, 0, 7, items);
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open(QStringLiteral("/quote/%1").arg(q.value("id").toInteger()));
        QVERIFY(app.waitSettled());
        auto* editor = screen<QuoteEditorScreen>(app);
        QVERIFY(!editor->isLocked());
        QCOMPARE(editor->items()->row(0).quantity->text(), "2");
        editor->items()->row(0).unitPrice->setText("120");
        editor->taxRateField()->setText("0");                           // cleared: sent as 0 so it sticks
        editor->issueDate()->setDate(QDate::currentDate().addDays(30)); // past the expiry date: it follows
        QCOMPARE(editor->expiryDate()->date(), QDate::currentDate().addDays(37));
        editor->submit();
        QVERIFY(waitFor([&] { return editor->banners()->success() == "Quote updated successfully"; }));
        const QJsonObject s = stored(q.value("id").toInteger());
        QCOMPARE(s.value("total_amount").toString(), "390.00");
        QCOMPARE(s.value("items").toArray().last().toObject().value("service_id").toInteger(),
                 delivery); // the link survives
        QCOMPARE(s.value("expiry_date").toString(), day(37));
    }

    void listFilters() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/quotes");
        QVERIFY(app.waitSettled());
        auto* list = screen<QuoteListScreen>(app);
        QVERIFY(waitFor([&] { return list->list()->total() >= 4; }));
        list->statusFilter()->setCurrentIndex(list->statusFilter()->findData("expired"));
        QVERIFY(waitFor([&] { return list->list()->total() == 1; }));
        QCOMPARE(list->lastQuery().queryItemValue("status"), "expired");
        list->statusFilter()->setCurrentIndex(0);
        list->search()->setText("karoo solar");
        QTest::keyClick(list->search(), Qt::Key_Return);
        QVERIFY(waitFor(
            [&] { return list->lastQuery().queryItemValue("search", QUrl::FullyDecoded) == "karoo solar"; }));
        QVERIFY(waitFor([&] {
            const QJsonArray rows = list->list()->records();
            return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const QJsonValue& v) {
                return v.toObject().value("client_company").toString() == "Karoo Solar (Pty) Ltd";
            });
        }));
        // "Today" keeps only what was issued today, from the page the service sent
        list->search()->clear();
        QTest::keyClick(list->search(), Qt::Key_Return);
        list->dateFilter()->setCurrentIndex(1);
        QVERIFY(waitFor([&] {
            const QJsonArray rows = list->list()->records();
            return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const QJsonValue& v) {
                return v.toObject().value("issue_date").toString() ==
                       QDate::currentDate().toString("yyyy-MM-dd");
            });
        }));
    }

    void respondScreenEdges() {
        AppHarness app(server.baseUrl());
        app.open("/quotes/respond");
        QVERIFY(app.waitSettled());
        auto* respond = screen<QuoteRespondScreen>(app);
        QCOMPARE(respond->banners()->error(),
                 "Missing token. Please use the link provided in your quotation email.");
        QVERIFY(respond->invalidLink()->isVisibleTo(respond));
        QVERIFY(!respond->acceptButton()->isVisibleTo(respond));

        const QJsonObject q = quote(thandi, 0, 7, lines({{"Scones", 12, "15.00"}}));
        app.open("/quotes/respond?token=" + q.value("token").toString() + "&action=maybe");
        QVERIFY(app.waitSettled());
        respond = screen<QuoteRespondScreen>(app);
        QVERIFY(respond->acceptButton()->isVisibleTo(respond));
        QCOMPARE(stored(q.value("id").toInteger()).value("status").toString(), "draft"); // nothing sent yet
        respond->declineButton()->click();
        QVERIFY(waitFor([&] { return respond->resultCard() != nullptr; }));
        QVERIFY(respond->resultText().contains("Quotation Declined"));
        // a second answer is refused, and the buttons stay for nothing worse than a message
        respond->respond("accept");
        QVERIFY(waitFor([&] { return !respond->banners()->error().isEmpty(); }));
        QCOMPARE(respond->banners()->error(), "This quote has already been declined.");
    }

    void screenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screenshots() {
        QFETCH(QString, theme);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        AppWindow& w = app.open("/quotes");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* list = screen<QuoteListScreen>(app);
        QVERIFY(waitFor([&] { return list->list()->total() > 0; }));
        save(&w, "quote-list-" + theme);
        w.resize(900, 768);
        save(&w, "quote-list-narrow-" + theme);
        w.resize(1366, 768);
        QDialog* del = list->askDelete(list->list()->records().first().toObject());
        save(del, "quote-delete-dialog-" + theme);
        del->reject();

        const QJsonObject open = quote(pieter, 0, 7,
                                       lines({{"Solar panel installation (6 × 450 W)", 1, "38500.00"},
                                              {"Hybrid inverter, 5 kVA", 1, "18999.99"},
                                              {"Site visit", 2, "950.00"}}));
        w.context().router->navigate(QStringLiteral("/quote/%1").arg(open.value("id").toInteger()));
        QVERIFY(app.waitSettled());
        save(&w, "quote-editor-" + theme);
        w.resize(900, 768);
        save(&w, "quote-editor-narrow-" + theme);
        w.resize(1366, 768);
        const QJsonObject answered =
            quote(thandi, 0, 7, lines({{"Wedding cake, three tiers", 1, "2000.00"}}), "accept");
        w.context().router->navigate(QStringLiteral("/quote/%1").arg(answered.value("id").toInteger()));
        QVERIFY(app.waitSettled());
        save(&w, "quote-editor-locked-" + theme);
        w.context().router->navigate("/create-quote");
        QVERIFY(app.waitSettled());
        save(&w, "quote-create-" + theme);

        const QJsonObject toAnswer = quote(thandi, 0, 7, lines({{"Scones", 12, "15.00"}}));
        AppHarness client(server.baseUrl());
        client.storeValues({{"lumo-theme", theme}});
        AppWindow& cw = client.open("/quotes/respond?token=" + toAnswer.value("token").toString());
        cw.resize(1366, 768);
        QVERIFY(client.waitSettled());
        save(&cw, "quote-respond-ask-" + theme);
        screen<QuoteRespondScreen>(client)->respond("accept");
        QVERIFY(waitFor([&] { return screen<QuoteRespondScreen>(client)->resultCard() != nullptr; }));
        save(&cw, "quote-respond-accepted-" + theme);
    }
};

QTEST_MAIN(QuoteScreensTest)
#include "test_quote_screens.moc"
