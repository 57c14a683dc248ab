// Online payment in the program and in a browser, against the real service and
// a PayFast stand-in: the gateway settings screen, the public pay screen up to
// the hand-over, the signed-in pay route, and a customer's pay page in headless
// Chromium up to the form that reaches the gateway, whose notification then
// shows the invoice paid in the program. With NORVY_SCREENSHOT_DIR set, saves
// each screen in light and dark.
#include "AppHarness.h"
#include "Browser.h"
#include "PayFastStandIn.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "billing/InvoiceDetailScreen.h"
#include "nav/Router.h"
#include "payments/GatewayDialogs.h"
#include "payments/InvoicePayScreen.h"
#include "payments/PayHandoverDialog.h"
#include "payments/PayRules.h"
#include "payments/PaymentGatewaysScreen.h"
#include "payments/PublicPayScreen.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace steps;

class PaymentsScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PayFastStandIn payfast;
    QJsonObject payload;
    QString token, base;
    qint64 pid = 0, client = 0, gateway = 0;
    QList<QUrl> opened; // what the program handed to the browser

    qint64 newInvoice(const QString& price) {
        const QJsonObject body{{"client_id", client},
                               {"status", "sent"},
                               {"tax_rate", 15},
                               {"issue_date", QDate::currentDate().toString("yyyy-MM-dd")},
                               {"due_date", QDate::currentDate().addDays(14).toString("yyyy-MM-dd")},
                               {"items", QJsonArray{QJsonObject{{"description", "Solar panel installation"},
                                                                {"quantity", 2},
                                                                {"unit_price", price}},
                                                    QJsonObject{{"description", "Inverter commissioning"},
                                                                {"quantity", 1},
                                                                {"unit_price", "850.00"}}}}};
        return server.call("POST", base, body, token)
            .body.value("data")
            .toObject()
            .value("invoice")
            .toObject()
            .value("id")
            .toInteger();
    }
    QJsonObject session(qint64 iid) {
        return server.call("POST", QStringLiteral("%1/%2/payment-session").arg(base).arg(iid), {}, token)
            .body.value("data")
            .toObject();
    }
    static QString payToken(const QJsonObject& s) {
        return s.value("pay_link").toString().section('/', -2, -2);
    }

public slots:
    void openUrl(const QUrl& url) { opened << url; }

private slots:
    void initTestCase() {
        server.setEnv("NORVY_PAYFAST_URL", payfast.url());
        server.setEnv("NORVY_PAYFAST_SOURCES", "127.0.0.1");
        QVERIFY(server.start());
        payload = server.registerUser("accounts@karoo-solar.co.za", "Str0ng!pass", "Pieter", "van der Merwe");
        token = payload.value("tokens").toObject().value("access_token").toString();
        pid = payload.value("portfolio").toObject().value("id").toInteger();
        base = QStringLiteral("/portfolios/%1/invoices").arg(pid);
        server.call("PATCH", QStringLiteral("/portfolios/%1").arg(pid),
                    {{"name", "Karoo Solar"},
                     {"trading_name", "Karoo Solar (Pty) Ltd"},
                     {"registration_number", "2019/123456/07"},
                     {"tax_number", "4123456789"},
                     {"email", "accounts@karoo-solar.co.za"},
                     {"phone_number", "+27 23 415 0101"},
                     {"address_street", "12 Donkin Street"},
                     {"address_city", "Beaufort West"},
                     {"address_province", "Western Cape"},
                     {"address_postal_code", "6970"},
                     {"description", "Bank: FNB Cheque 62812345678\nBranch code 250655"}},
                    token);
        client = addClient(server, token, pid, "Thandi", "Mokoena", "Mokoena Bakery");
        gateway = server
                      .call("POST", QStringLiteral("/portfolios/%1/payment-gateways").arg(pid),
                            {{"gateway_type", "payfast"},
                             {"gateway_name", "Karoo Solar Payfast"},
                             {"merchant_id", "10000100"},
                             {"merchant_key", "46f0cd694581a"},
                             {"passphrase", "jt7NOE43FZPn"},
                             {"test_mode", true},
                             {"is_default", true}},
                            token)
                      .body.value("data")
                      .toObject()
                      .value("gateway")
                      .toObject()
                      .value("id")
                      .toInteger();
        QVERIFY(client > 0 && gateway > 0);
        QDesktopServices::setUrlHandler("http", this, "openUrl");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("http"); }

    void rules_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("text with a thousands comma") << "1,250.5"
                                                     << "1250.50";
        QTest::newRow("blanks") << "1 250.00"
                                << "1250.00";
        QTest::newRow("later points dropped") << "1.2.3"
                                              << "1.23";
        QTest::newRow("third decimal rounds half up") << "10.005"
                                                      << "10.01";
        QTest::newRow("not a number") << "R abc"
                                      << "";
    }
    void rules() {
        QFETCH(QString, typed);
        QFETCH(QString, normalised);
        QCOMPARE(pay_rules::normaliseAmount(typed), normalised);
        QCOMPARE(pay_rules::payableAmount(normalised), !normalised.isEmpty());
        QCOMPARE(pay_rules::returnState("Cancelled"), "cancelled");
        // an edit that leaves key and passphrase empty sends neither
        const QJsonObject edit =
            pay_rules::updateBody({"payfast", "Acme", false, true, true, "10000100", "", " "});
        QVERIFY(!edit.contains("merchant_key") && !edit.contains("passphrase"));
        QVERIFY(!edit.contains("clear_passphrase"));
        // clearing the stored passphrase is asked for only without a new one typed
        QCOMPARE(pay_rules::updateBody({"payfast", "Acme", false, true, true, "", "", "", true})
                     .value("clear_passphrase")
                     .toBool(),
                 true);
        QVERIFY(!pay_rules::updateBody({"payfast", "Acme", false, true, true, "", "", "n3w", true})
                     .contains("clear_passphrase"));
        QCOMPARE(pay_rules::createBody({"payfast", "Acme", true, false, true, "", "", ""})
                     .value("gateway_name")
                     .toString(),
                 "Acme Payfast");
    }

    void gatewaySettingsAddEditSwitch() {
        const QJsonObject owner =
            server.registerUser("owner@mokoena-bakery.co.za", "Str0ng!pass", "Thandi", "Mokoena");
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/settings/payment-gateways");
        QVERIFY(app.waitSettled());
        auto* s = screen<PaymentGatewaysScreen>(app);
        QVERIFY(s);
        QCOMPARE(s->list()->records().size(), 0);
        s->openAdd();
        auto* add = s->findChild<AddGatewayDialog*>();
        QVERIFY(add);
        add->next();
        QCOMPARE(add->error(), "Please choose a gateway first");
        add->chooseType("payfast");
        add->next();
        QCOMPARE(add->step(), 1);
        add->fields().merchantId->setText(" 10000100 ");
        add->fields().merchantKey->edit()->setText("46f0cd694581a");
        add->fields().passphrase->edit()->setText("jt7NOE43FZPn");
        add->testMode()->setChecked(true);
        add->create();
        QVERIFY(waitFor([&] { return s->list()->records().size() == 1; }));
        QCOMPARE(s->banners()->success(), "Gateway created successfully");
        QJsonObject g = s->list()->records().first().toObject();
        QCOMPARE(g.value("gateway_name").toString(), "Thandi's Business Payfast");
        QCOMPARE(g.value("merchant_id").toString(), "10000100");
        QCOMPARE(g.value("merchant_key_masked").toString(), QStringLiteral("••••581a"));
        QVERIFY(g.value("has_passphrase").toBool() && g.value("test_mode").toBool() &&
                g.value("is_default").toBool());

        s->openEdit(g);
        auto* edit = s->findChild<EditGatewayDialog*>();
        QVERIFY(edit);
        QCOMPARE(edit->fields().merchantKey->text(), QString());
        QCOMPARE(edit->fields().passphrase->text(), QString());
        edit->name()->setText("Mokoena Bakery PayFast");
        edit->submit();
        QVERIFY(waitFor([&] { return s->banners()->success() == "Gateway updated successfully"; }));
        QVERIFY(waitFor([&] {
            return s->list()->records().first().toObject().value("gateway_name").toString() ==
                   "Mokoena Bakery PayFast";
        }));
        g = s->list()->records().first().toObject();
        QVERIFY(g.value("has_passphrase").toBool());
        QCOMPARE(g.value("merchant_key_masked").toString(), QStringLiteral("••••581a"));

        s->toggle(g);
        QVERIFY(waitFor([&] { return s->banners()->success() == "Gateway disabled"; }));
        QVERIFY(
            waitFor([&] { return !s->list()->records().first().toObject().value("is_active").toBool(); }));
    }

    void publicPayScreenHandsOverToTheGateway() {
        const qint64 iid = newInvoice("4250.00"); // (8 500 + 850) × 1.15 = 10 752,50
        const QJsonObject first = session(iid);
        AppHarness app(server.baseUrl());
        app.open("/public/invoice/" + payToken(first) + "/pay");
        QVERIFY(app.waitSettled());
        auto* s = screen<PublicPayScreen>(app);
        QVERIFY(s);
        QCOMPARE(app.window().windowTitle(), "Invoice Payment Request - Karoo Solar (Pty) Ltd");
        QCOMPARE(s->amountText(), "10752.50");
        QCOMPARE(s->chosen(), 0);
        QCOMPARE(s->panelText(), "Payment authorization");
        QVERIFY(s->continueButton()->isEnabled());
        opened.clear();
        s->continueButton()->click();
        QVERIFY(waitFor([&] { return s->handover() && !s->handover()->isBusy(); }));
        QCOMPARE(s->handover()->heading(), "Proceed to payment gateway");
        s->handover()->proceedButton()->click();
        QVERIFY(waitFor([&] { return !opened.isEmpty(); }));
        QCOMPARE(opened.first().toString(),
                 first.value("checkout_url").toString()); // the same pending session

        // back from the gateway with a cancelled status, in any letter case
        app.open("/public/invoice/" + payToken(first) + "/pay?status=Cancelled");
        QVERIFY(app.waitSettled());
        QCOMPARE(screen<PublicPayScreen>(app)->panelText(), "Payment cancelled");

        // the only gateway switched off: shown unavailable, nothing to press
        const QString gw = QStringLiteral("/portfolios/%1/payment-gateways/%2").arg(pid).arg(gateway);
        server.call("POST", gw, {{"is_active", false}}, token);
        app.open("/public/invoice/" + payToken(first) + "/pay");
        QVERIFY(app.waitSettled());
        s = screen<PublicPayScreen>(app);
        QVERIFY(!s->continueButton()->isEnabled());
        QCOMPARE(s->choiceState(0), "Gateway unavailable");
        server.call("POST", gw, {{"is_active", true}}, token);

        // a token that names nothing
        app.open("/public/invoice/" + QString(43, 'x') + "/pay");
        QVERIFY(app.waitSettled());
        QCOMPARE(screen<PublicPayScreen>(app)->banners()->error(), "Invoice not found");
    }

    void signedInPayRouteHandsOver() {
        const qint64 iid = newInvoice("1000.00");
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        opened.clear();
        app.open(QStringLiteral("/invoice/%1/pay/payfast").arg(iid));
        QVERIFY(app.waitSettled());
        auto* s = screen<InvoicePayScreen>(app);
        QVERIFY(s);
        QVERIFY(waitFor([&] { return !opened.isEmpty(); }));
        QCOMPARE(s->session().value("amount").toString(), "3277.50");
        QVERIFY(opened.first().toString().contains("/v1/public/payment/checkout/NVP-"));
        app.open(QStringLiteral("/invoice/%1/pay/payfast?amount=12.00").arg(iid));
        QVERIFY(app.waitSettled());
        QVERIFY(waitFor([&] { return !screen<InvoicePayScreen>(app)->banners()->error().isEmpty(); }));
    }

    // A customer without the program: the pay page in Chromium (no script runs on it), "Pay now"
    // prepares the payment and the page it answers posts the signed form to the gateway, whose notification
    // then shows the invoice paid in the program.
    void payPageInBrowserToGatewayAndBack() {
        Browser browser;
        if (!browser.start()) QSKIP(qPrintable(browser.error()));
        const qint64 iid = newInvoice("2125.00"); // (4 250 + 850) × 1.15 = 5 865,00
        const QString link = session(iid).value("pay_link").toString();
        QVERIFY(browser.open(link));
        QCOMPARE(browser.title(), "Invoice Payment Request - Karoo Solar (Pty) Ltd");
        QCOMPARE(browser.text("#amountDue").replace(QChar(0xa0), ' '), "R 5 865,00");
        QVERIFY(browser.text().contains("Mokoena Bakery"));
        const QString shots = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            browser.setViewport(1366, 768);
            QVERIFY(browser.screenshot(shots + "/served-pay-page.png"));
            browser.setViewport(390, 844, true);
            QVERIFY(browser.screenshot(shots + "/served-pay-page-phone.png"));
        }
        QVERIFY(browser.text("footer").contains("Powered by Norvy"));
        // at phone width nothing runs past the page's right edge (a screenshot is as wide as the page)
        {
            QTemporaryDir dir;
            browser.setViewport(390, 844, true);
            QVERIFY(browser.screenshot(dir.filePath("phone.png")));
            QVERIFY(QImage(dir.filePath("phone.png")).width() <= 390);
        }
        // the gateway's return with a status in the query shows its panel in place of the form
        for (const auto& [query, panel] :
             QList<QPair<QString, QString>>{{"?status=Cancelled", "#checkoutCancelled"},
                                            {"?payment_status=complete", "#checkoutComplete"},
                                            {"?result=failed", "#checkoutCancelled"}}) {
            QVERIFY(browser.open(link + query));
            QVERIFY2(browser.exists(panel), qPrintable(query));
            QVERIFY(!browser.exists("#payForm"));
        }
        QVERIFY(browser.text("#checkoutCancelled").contains("was cancelled before completion"));
        QVERIFY(browser.open(link));
        // opening the page prepares nothing: only "Pay now" (a POST) does, reusing the invoice's session
        QVERIFY(!browser.exists("#gatewayForm"));
        browser.setViewport(1366, 768);
        QVERIFY(browser.click("#payNow"));
        QVERIFY(waitFor([&] { return browser.exists("#gatewayForm"); }));
        QVERIFY(browser.text().contains("Proceed to payment gateway"));
        QVERIFY(browser.click("#payNow"));
        ScriptedServer::Seen posted;
        QVERIFY(waitFor([&] {
            for (const ScriptedServer::Seen& seen : payfast.seen())
                if (seen.path == "/eng/process" && seen.method == "POST") posted = seen;
            return !posted.body.isEmpty();
        }));

        // what reached the gateway: the fields in order, signed with the passphrase
        PayFastStandIn::Fields fields;
        for (const QByteArray& pair : posted.body.split('&')) {
            auto decode = [](QByteArray b) {
                return QString::fromUtf8(QByteArray::fromPercentEncoding(b.replace('+', ' ')));
            };
            const qsizetype eq = pair.indexOf('=');
            fields.append({decode(pair.left(eq)), decode(pair.mid(eq + 1))});
        }
        QStringList names;
        QJsonObject byName;
        for (const auto& [k, v] : fields) {
            names << k;
            byName.insert(k, v);
        }
        QCOMPARE(names, QStringList({"merchant_id", "merchant_key", "return_url", "cancel_url", "notify_url",
                                     "name_first", "name_last", "email_address", "m_payment_id", "amount",
                                     "item_name", "signature"}));
        QCOMPARE(byName.value("amount").toString(), "5865.00");
        QCOMPARE(byName.value("merchant_id").toString(), "10000100");
        const QString signature = fields.takeLast().second;
        QCOMPARE(signature,
                 PayFastStandIn::md5(PayFastStandIn::encoded(fields) + "&passphrase=jt7NOE43FZPn"));

        // the gateway's notification pays the invoice, and the program shows it
        const auto answer =
            payfast.notify(server.baseUrl(),
                           PayFastStandIn::signedBody(PayFastStandIn::notification(byName), "jt7NOE43FZPn"));
        QCOMPARE(answer.status, 200);
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open(QStringLiteral("/invoice/%1").arg(iid));
        QVERIFY(app.waitSettled());
        auto* detail = screen<InvoiceDetailScreen>(app);
        QVERIFY(waitFor([&] { return detail->invoice().value("status").toString() == "paid"; }));
        QVERIFY(waitFor([&] { return detail->findChild<QWidget*>("paymentReceived") != nullptr; }));
        // and the business is told on the gateways screen
        app.open("/settings/payment-gateways");
        QVERIFY(app.waitSettled());
        auto* gateways = screen<PaymentGatewaysScreen>(app);
        QVERIFY(waitFor([&] { return !gateways->notices()->records().isEmpty(); }));
        QVERIFY(gateways->notices()->records().first().toObject().value("message").toString().contains(
            "paid online"));

        // the gateway returns the payer to the service's pages
        QVERIFY(browser.open(byName.value("return_url").toString()));
        QVERIFY(browser.text().contains("Payment complete"));
        QVERIFY(browser.open(link));
        QVERIFY(browser.text().contains("This invoice is already paid."));
        QVERIFY(!browser.exists("#gatewayForm"));
        QVERIFY(browser.open(byName.value("cancel_url").toString()));
        QVERIFY(browser.text().contains("Payment cancelled"));
        if (!shots.isEmpty()) {
            browser.setViewport(1366, 768);
            QVERIFY(browser.screenshot(shots + "/served-cancelled.png"));
        }
    }

    void screenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screenshots() {
        QFETCH(QString, theme);
        const qint64 iid = newInvoice("4250.00");
        const QString tokenPath = "/public/invoice/" + payToken(session(iid)) + "/pay";
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        AppWindow& w = app.open("/settings/payment-gateways");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* gateways = screen<PaymentGatewaysScreen>(app);
        QVERIFY(waitFor([&] { return !gateways->list()->records().isEmpty(); }));
        save(&w, "payment-gateways-" + theme);
        w.resize(800, 768);
        save(&w, "payment-gateways-narrow-" + theme);
        w.resize(1366, 768);
        gateways->openAdd();
        auto* add = gateways->findChild<AddGatewayDialog*>();
        save(add, "gateway-add-choose-" + theme);
        add->chooseType("payfast");
        add->next();
        save(add, "gateway-add-configure-" + theme);
        add->reject();
        gateways->openEdit(gateways->list()->records().first().toObject());
        auto* edit = gateways->findChild<EditGatewayDialog*>();
        save(edit, "gateway-edit-" + theme);
        edit->reject();

        for (const QString& path : {tokenPath, QStringLiteral("/public/payment/complete"),
                                    QStringLiteral("/public/payment/cancelled")}) {
            w.context().router->navigate(path);
            QVERIFY(app.waitSettled());
            const QString name = path.contains("complete")    ? "payment-complete"
                                 : path.contains("cancelled") ? "payment-cancelled"
                                                              : "public-pay";
            save(&w, name + "-" + theme);
            w.resize(420, 800);
            save(&w, name + "-narrow-" + theme);
            w.resize(1366, 768);
        }
        w.context().router->navigate(tokenPath);
        QVERIFY(app.waitSettled());
        auto* pay = screen<PublicPayScreen>(app);
        pay->continueButton()->click();
        QVERIFY(waitFor([&] { return pay->handover() && !pay->handover()->isBusy(); }));
        save(pay->handover(), "pay-handover-" + theme);
        pay->handover()->reject();
        w.context().router->navigate(QStringLiteral("/invoice/%1/pay/payfast").arg(iid));
        QVERIFY(app.waitSettled());
        save(&w, "invoice-pay-" + theme);
    }
};

QTEST_MAIN(PaymentsScreensTest)
#include "test_payments_screens.moc"
