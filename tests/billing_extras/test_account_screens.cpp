// Crediting an issued invoice from its detail screen, and the client's statement of account
// offered from the client detail, against the real service. With NORVY_SCREENSHOT_DIR set,
// saves the screens and dialogs in light and dark.
#include "AppHarness.h"
#include "PdfFixture.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "billing/CreditNoteDialog.h"
#include "billing/InvoiceCreditNotesCard.h"
#include "billing/InvoiceDetailScreen.h"
#include "billing/StatementRunDialog.h"
#include "clients/ClientDetailScreen.h"
#include "clients/ClientStatementDialog.h"
#include "ui/StatusBanners.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace steps;

class AccountScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QJsonObject payload;
    QString token;
    qint64 pid = 0, clientId = 0;

    qint64 invoice(const QString& status) {
        return server
            .call("POST", QStringLiteral("/portfolios/%1/invoices").arg(pid),
                  {{"client_id", clientId},
                   {"status", status},
                   {"issue_date", day(-3)},
                   {"due_date", day(4)},
                   {"tax_rate", 15},
                   {"items",
                    QJsonArray{QJsonObject{
                        {"description", "Geyser installation"}, {"quantity", 1}, {"unit_price", "4200"}}}}},
                  token)
            .body.value("data")
            .toObject()
            .value("invoice")
            .toObject()
            .value("id")
            .toInteger();
    }

private slots:
    void initTestCase() {
        QVERIFY(pdf.start("screens-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "screens-key");
        QVERIFY(server.start());
        payload = server.registerUser("credit-screens@example.co.za", "Str0ng!pass", "Thandi", "Nkosi");
        token = payload.value("tokens").toObject().value("access_token").toString();
        pid = payload.value("portfolio").toObject().value("id").toInteger();
        clientId = addClient(server, token, pid, "Pieter", "van der Merwe", "Karoo Solar (Pty) Ltd");
    }

    // An issued invoice offers a credit note instead of editing; the note issued shows on it.
    void anIssuedInvoiceIsCreditedFromItsDetail() {
        const qint64 id = invoice("sent");
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open(QStringLiteral("/invoice/%1").arg(id));
        QVERIFY(app.waitSettled());
        auto* detail = screen<InvoiceDetailScreen>(app);
        QVERIFY(detail);
        auto* credit = child<QPushButton>(app, "createCreditNote");
        QVERIFY(waitFor([&] { return credit->isVisible(); }));
        QVERIFY(!child<QPushButton>(app, "editInvoice")->isVisible());
        QVERIFY(child<QLabel>(app, "issuedInvoiceNote")->isVisible());
        credit->click();
        auto* dialog = detail->findChild<CreditNoteDialog*>();
        QVERIFY(dialog);
        dialog->submit(); // the reason is asked for
        QVERIFY(!dialog->fieldError("reason").isEmpty());
        dialog->setField("reason", "Call-out fee waived");
        dialog->setField("amount", "575,00");
        save(dialog, "credit-note-dialog");
        dialog->submit();
        QVERIFY(waitFor([&] { return detail->findChild<InvoiceCreditNotesCard*>() != nullptr; }));
        auto* card = detail->findChild<InvoiceCreditNotesCard*>();
        QVERIFY(waitFor([&] {
            for (QLabel* l : card->findChildren<QLabel*>())
                if (l->text().startsWith("CN-00001")) return true;
            return false;
        }));
        const QJsonObject stored =
            server.call("GET", QStringLiteral("/portfolios/%1/invoices/%2").arg(pid).arg(id), {}, token)
                .body.value("data")
                .toObject()
                .value("invoice")
                .toObject();
        QCOMPARE(stored.value("balance_due").toString(), QString("4255.00")); // 4 830,00 less 575,00
        save(detail, "invoice-with-credit-note");
    }

    void aDraftIsStillEdited() {
        const qint64 id = invoice("draft");
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open(QStringLiteral("/invoice/%1").arg(id));
        QVERIFY(app.waitSettled());
        QVERIFY(waitFor([&] { return child<QPushButton>(app, "editInvoice")->isVisible(); }));
        QVERIFY(!child<QPushButton>(app, "createCreditNote")->isVisible());
    }

    void theClientDetailOffersItsStatement() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open(QStringLiteral("/clients/%1").arg(clientId));
        QVERIFY(app.waitSettled());
        auto* detail = screen<ClientDetailScreen>(app);
        QVERIFY(detail);
        child<QPushButton>(app, "clientStatement")->click();
        auto* dialog = detail->findChild<ClientStatementDialog*>();
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>("emailStatement")->click();
        auto* outcome = dialog->findChild<QLabel*>("statementOutcome");
        QVERIFY(waitFor([&] { return !outcome->text().isEmpty() || !dialog->error().isEmpty(); }));
        QVERIFY2(dialog->error().isEmpty(), qPrintable(dialog->error()));
        save(dialog, "client-statement-dialog");
    }

    // Every client with a balance is sent the statement, one after another, with the count shown.
    void statementsGoToEveryClientWithABalance() {
        addClient(server, token, pid, "Nomsa", "Zulu", "Nothing Owed CC");
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/billing");
        QVERIFY(app.waitSettled());
        child<QPushButton>(app, "sendStatements")->click();
        auto* dialog = screen(app)->findChild<StatementRunDialog*>();
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>("sendStatements")->click();
        auto* progress = dialog->findChild<QLabel*>("statementRunProgress");
        QVERIFY(waitFor([&] { return progress->text().endsWith("statements sent."); }));
        QCOMPARE(progress->text(), QString("1 of 1 statements sent."));
        save(dialog, "statement-run-dialog");
        int statements = 0;
        for (const QJsonValue& m : server.outbox())
            statements += m.toObject().value("subject").toString().startsWith("Statement of account");
        QCOMPARE(statements, 2); // this one and the client detail's
    }

    // The credited invoice in each look, wide and narrow.
    void screenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screenshots() {
        QFETCH(QString, theme);
        const qint64 id = invoice("sent");
        QCOMPARE(server
                     .call("POST", QStringLiteral("/portfolios/%1/invoices/%2/credit-notes").arg(pid).arg(id),
                           {{"reason", "Valve returned"}, {"amount", "230,00"}}, token)
                     .status,
                 201);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(payload);
        AppWindow& w = app.open(QStringLiteral("/invoice/%1").arg(id));
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* detail = screen<InvoiceDetailScreen>(app);
        QVERIFY(waitFor([&] { return detail->findChild<InvoiceCreditNotesCard*>() != nullptr; }));
        save(&w, "credited-invoice-" + theme);
        w.resize(700, 768);
        save(&w, "credited-invoice-narrow-" + theme);
    }
};

QTEST_MAIN(AccountScreensTest)
#include "test_account_screens.moc"
