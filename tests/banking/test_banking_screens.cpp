// The bank side of the books driven as a user would, against the real service: a statement file
// through "Import CSV" into the batch grid (a second import marked "already imported"), the bank
// feed's lines loaded into the grid, the Automator's fill and undo, the posted lines allocated,
// and "Connect Your Bank" with its pending banner and its error with "Retry".
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "banking/BankingTexts.h"
#include "banking/ConnectBankScreen.h"
#include "banking/MailImporterScreen.h"
#include "banking/StatementImportSheet.h"
#include "bookkeeping/BankFeedPanel.h"
#include "bookkeeping/BatchTransactionsScreen.h"
#include "nav/Router.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace steps;

namespace {
const QByteArray kAbsa = "Date,Description,Amount,Balance\n"
                         "20261105,COFFEE CORNER,-35.00,965.00\n"
                         "20261106,DEPOSIT ACME TRADING,\"1 150,00\",2115.00\n"
                         "31/02/2026,BROKEN DATE,-1.00,\n";
} // namespace

class BankingScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token;
    qint64 pid = 0;
    QHash<QString, qint64> ids;

    int pending() {
        return server
            .call(
                "GET",
                QStringLiteral("/bookkeeping/imported-transactions?status=pending&portfolio_id=%1").arg(pid),
                {}, token)
            .body.value("data")
            .toObject()
            .value("pagination")
            .toObject()
            .value("total")
            .toInt();
    }
    // Bank lines as the feed stores them, for the grid to load.
    void storeLines(const QByteArray& csv, const QString& account) {
        const auto a = server.call("POST", "/bookkeeping/imported-transactions/import",
                                   {{"portfolio_id", pid},
                                    {"file_name", "s.csv"},
                                    {"template", "ABSA Business"},
                                    {"account", account},
                                    {"content_base64", QString::fromLatin1(csv.toBase64())}},
                                   token);
        QCOMPARE(a.status, 200);
    }
    StatementImportSheet* importThroughSheet(BatchTransactionsScreen* grid) {
        grid->findChild<BankFeedPanel*>()->openCsvImport();
        StatementImportSheet* sheet = nullptr;
        [&] {
            QVERIFY(waitFor([&] { return (sheet = grid->findChild<StatementImportSheet*>()) != nullptr; }));
        }();
        sheet->chooseTemplate("ABSA Business");
        sheet->readFile("statement.csv", kAbsa);
        [&] { QVERIFY(waitFor([&] { return sheet->step() == 3; })); }();
        return sheet;
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("bank@example.co.za", "Str0ng!pass", "Nomsa", "Dlamini");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
        for (const auto& [code, name, kind] :
             QList<std::tuple<QString, QString, QString>>{{"1100", "Bank Account", "asset"},
                                                          {"4114", "Sales Revenue", "revenue"},
                                                          {"6118", "Coffee Expense", "expense"}})
            ids.insert(name,
                       server
                           .call("POST", QStringLiteral("/portfolios/%1/bookkeeping/accounts").arg(pid),
                                 {{"account_code", code}, {"account_name", name}, {"account_type", kind}},
                                 token)
                           .body.value("data")
                           .toObject()
                           .value("account")
                           .toObject()
                           .value("id")
                           .toInteger());
    }

    void statementFileIntoTheGridAndAllocated() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/transactions/batch");
        QVERIFY(app.waitSettled());
        auto* grid = screen<BatchTransactionsScreen>(app);
        StatementImportSheet* sheet = importThroughSheet(grid);
        QCOMPARE(sheet->summary(), QString("3 rows in range (1-3 of 3) · 2 valid · 1 with issues"));
        QCOMPARE(sheet->preview()->item(2, 5)->text(), QString("transaction_date missing; date invalid"));
        save(sheet, "statement-import-sheet");
        sheet->importRows();
        QVERIFY(waitFor([&] { return grid->rows().size() == 2; })); // the lone empty row replaced
        QCOMPARE(grid->rows()[0].description, QString("COFFEE CORNER"));
        QCOMPARE(grid->rows()[0].type, QString("expense"));
        QCOMPARE(grid->rows()[1].type, QString("income"));
        QCOMPARE(grid->rows()[1].amount, QString("1150.00"));
        QVERIFY(grid->rows()[1].importedId > 0);
        QCOMPARE(pending(), 2);

        // The same file again: its rows are known.
        StatementImportSheet* again = importThroughSheet(grid);
        QVERIFY(waitFor([&] { return again->preview()->item(0, 5)->text() == "already imported"; }));
        // The mapping kept as the user's own layout is offered next time and maps by column names.
        again->saveTemplate("My bank");
        again->reject();
        grid->findChild<BankFeedPanel*>()->openCsvImport();
        StatementImportSheet* third = nullptr;
        QVERIFY(waitFor(
            [&] { return (third = grid->findChild<StatementImportSheet*>()) != nullptr && third != again; }));
        QVERIFY(third->findChild<QPushButton*>("template_My bank"));
        third->chooseTemplate("My bank");
        third->readFile("statement.csv", kAbsa);
        QVERIFY(waitFor([&] { return third->step() == 3; }));
        QCOMPARE(third->summary(), QString("3 rows in range (1-3 of 3) · 2 valid · 1 with issues"));
        third->reject();

        // The Automator fills the bank side and undoes it.
        BankFeedPanel* feed = grid->findChild<BankFeedPanel*>();
        grid->findChild<QComboBox*>("automatorAccount")->setCurrentIndex(0);
        QCOMPARE(feed->fillFromAutomator(), 2);
        QCOMPARE(grid->rows()[0].fromAccount, QString::number(ids["Bank Account"]));
        QCOMPARE(grid->rows()[1].toAccount, QString::number(ids["Bank Account"]));
        feed->undoAutomator();
        QCOMPARE(grid->banners()->success(), QString("Reverted the last automator change"));
        QVERIFY(grid->rows()[0].fromAccount.isEmpty());
        QCOMPARE(feed->fillFromAutomator(), 2);

        grid->rows()[0].categoryAccount = QString::number(ids["Coffee Expense"]);
        grid->rows()[1].categoryAccount = QString::number(ids["Sales Revenue"]);
        grid->refresh();
        grid->submitAll();
        QTRY_VERIFY(!grid->isSubmitting());
        QCOMPARE(grid->banners()->success(), QString("Submitted 2/2 transactions successfully"));
        QTRY_COMPARE(pending(), 0); // the bank lines are allocated
    }

    void bankFeedIntoTheGrid() {
        storeLines("Date,Description,Amount\n20261201,FEE,-5.00\n20261202,"
                   "REFUND,9.00\n20261203,AIRTIME,-29.00\n",
                   "inbox:9");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/transactions/batch");
        QVERIFY(app.waitSettled());
        auto* grid = screen<BatchTransactionsScreen>(app);
        BankFeedPanel* feed = grid->findChild<BankFeedPanel*>();
        QTRY_COMPARE(feed->bannerText(), QString("3 Pending Bank Transactions"));
        save(grid, "batch-with-bank-feed");
        feed->loadFeed();
        QDialog* dialog = nullptr;
        QVERIFY(waitFor([&] { return (dialog = grid->findChild<QDialog*>("bankFeedDialog")) != nullptr; }));
        auto* lines = dialog->findChild<QTableWidget*>("bankFeedLines");
        QCOMPARE(lines->rowCount(), 3);
        lines->item(1, 0)->setCheckState(Qt::Unchecked);
        emit lines->cellClicked(1, 0);
        auto* import = dialog->findChild<QPushButton*>("importFeedLines");
        QCOMPARE(import->text(), QString("Import 2 Transactions"));
        import->click();
        QCOMPARE(grid->rows().size(), 2);
        QCOMPARE(grid->rows()[0].description, QString("AIRTIME")); // newest first, as the feed lists them
        QCOMPARE(grid->rows()[0].amount, QString("29.00"));
        QCOMPARE(grid->rows()[1].description, QString("FEE"));
        QVERIFY(grid->rows()[1].importedId > 0);
        QCOMPARE(grid->banners()->success(), QString("Imported 2 transactions from bank feed"));
    }

    // A deposit that pays an open invoice is offered in the feed dialog and paid from there.
    void depositPaysItsInvoiceFromTheFeed() {
        const qint64 client = addClient(server, token, pid, "Sipho", "Ndlovu", "Ndlovu Builders");
        const auto invoice = server.call(
            "POST", QStringLiteral("/portfolios/%1/invoices").arg(pid),
            {{"client_id", client},
             {"invoice_number", "INV-0091"},
             {"issue_date", "2026-11-01"},
             {"due_date", "2026-11-30"},
             {"status", "sent"},
             {"tax_rate", 0},
             {"currency", "ZAR"},
             {"items",
              QJsonArray{QJsonObject{{"description", "Paving"}, {"quantity", 1}, {"unit_price", 800}}}}},
            token);
        QVERIFY2(invoice.status < 300, invoice.raw.constData());
        storeLines("Date,Description,Amount\n20261210,EFT INV-0091 NDLOVU,800.00\n", "inbox:7");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/transactions/batch");
        QVERIFY(app.waitSettled());
        auto* grid = screen<BatchTransactionsScreen>(app);
        grid->findChild<BankFeedPanel*>()->loadFeed();
        QDialog* dialog = nullptr;
        QVERIFY(waitFor([&] { return (dialog = grid->findChild<QDialog*>("bankFeedDialog")) != nullptr; }));
        QPushButton* pay = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "Payment of INV-0091") pay = b;
        QVERIFY(pay);
        pay->click();
        QTRY_COMPARE(pay->text(), QString("Paid INV-0091"));
        const QJsonObject paid = server
                                     .call("GET",
                                           QStringLiteral("/portfolios/%1/invoices/%2")
                                               .arg(pid)
                                               .arg(invoice.body.value("data")
                                                        .toObject()
                                                        .value("invoice")
                                                        .toObject()
                                                        .value("id")
                                                        .toInteger()),
                                           {}, token)
                                     .body.value("data")
                                     .toObject()
                                     .value("invoice")
                                     .toObject();
        QCOMPARE(paid.value("status").toString(), QString("paid"));
        dialog->reject();
    }

    void connectBankScreen() {
        const qint64 absa = server.call("GET", "/email-accounts/banks", {}, token)
                                .body.value("data")
                                .toObject()
                                .value("banks")
                                .toArray()[0]
                                .toObject()
                                .value("id")
                                .toInteger();
        QCOMPARE(server
                     .call("POST", "/email-accounts",
                           {{"portfolio_id", pid}, {"initials", "nd"}, {"bank_id", absa}}, token)
                     .status,
                 201);
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/connect-bank");
        QVERIFY(app.waitSettled());
        auto* s = screen<ConnectBankScreen>(app);
        QTRY_COMPARE(s->pendingText(), QString("3 Pending Transactions Need Allocation"));
        QTRY_COMPARE(s->inboxes()->records().size(), 1);
        QVERIFY(s->inboxes()->records()[0].toObject().value("email").toString().startsWith("nd"));
        // The inbox moves to another bank through its edit dialog.
        const qint64 other = server.call("GET", "/email-accounts/banks", {}, token)
                                 .body.value("data")
                                 .toObject()
                                 .value("banks")
                                 .toArray()[1]
                                 .toObject()
                                 .value("id")
                                 .toInteger();
        s->openEdit(s->inboxes()->records()[0].toObject());
        StepFormDialog* edit = nullptr;
        QVERIFY(waitFor([&] { return (edit = s->findChild<StepFormDialog*>("editInbox")) != nullptr; }));
        edit->setValues({{"bank_id", QString::number(other)}, {"statement_type", "csv"}});
        edit->submit();
        QTRY_COMPARE(s->inboxes()->records()[0].toObject().value("bank_id").toInteger(), other);
        s->setStatus("allocated");
        QTRY_COMPARE(s->lines()->total(), 3); // the invoice's payment among them
        QCOMPARE(s->pendingText(), QString("3 Pending Transactions Need Allocation")); // from its own count
        save(s, "connect-bank");
        s->openInstructions();
        QDialog* instructions = nullptr;
        QVERIFY(waitFor(
            [&] { return (instructions = s->findChild<QDialog*>("forwardingInstructions")) != nullptr; }));
        save(instructions, "forwarding-instructions");
        instructions->accept();
        app.window().context().router->navigate("/banking/mail-importer");
        QVERIFY(app.waitSettled());
        save(screen<MailImporterScreen>(app), "mail-importer");
        // Back on the screen in the same session, its filter is as it was left.
        app.window().context().router->navigate("/connect-bank");
        QVERIFY(app.waitSettled());
        QCOMPARE(screen<ConnectBankScreen>(app)->status(), QString("allocated"));
        app.open("/bookkeeping/banking");
        QVERIFY(app.waitSettled());
        save(screen<Screen>(app), "banking-feeds");
    }

    void exportedCsv() {
        const QByteArray csv =
            banking_texts::linesCsv(QJsonArray{QJsonObject{{"transaction_date", "2026-11-06"},
                                                           {"description", "Say \"hi\", Acme"},
                                                           {"reference_number", ""},
                                                           {"debit_amount", "0.00"},
                                                           {"credit_amount", "150.50"},
                                                           {"balance", "-20.00"},
                                                           {"transaction_type", ""},
                                                           {"email_address", "lm12345@bank.norvy.app"},
                                                           {"status", "pending"},
                                                           {"import_date", ""}}});
        QCOMPARE(
            csv,
            QByteArray("Date,Description,Reference,Money Out,Money In,Balance,Type,Source,Status,Imported\n"
                       "\"6 Nov 2026\",\"Say \"\"hi\"\", Acme\",\"-\",\"\",\"150.50\",\"-20.00\",\"-\","
                       "\"lm12345@bank.norvy.app\",\"Pending\",\"Never\""));
    }

    void failedLoadShowsRetry() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        server.stop();
        app.open("/connect-bank");
        QVERIFY(app.waitSettled());
        auto* s = screen<ConnectBankScreen>(app);
        QTRY_VERIFY(s->lines()->hasFailed());
        QVERIFY(buttonWithText(s->lines(), "Retry"));
    }

    // A payment already in the books (posted when it was recorded) comes from the feed marked and
    // not chosen, so it is not counted twice.
    void aPaymentAlreadyRecordedIsMarked() {
        server.stop(); // the failed-load case left it stopped
        QVERIFY(server.start());
        const qint64 client = addClient(server, token, pid, "Lindiwe", "Zulu", "Zulu Tiling");
        const auto invoice = server.call(
            "POST", QStringLiteral("/portfolios/%1/invoices").arg(pid),
            {{"client_id", client},
             {"invoice_number", "INV-0092"},
             {"issue_date", "2026-11-02"},
             {"due_date", "2026-11-30"},
             {"status", "sent"},
             {"tax_rate", 0},
             {"currency", "ZAR"},
             {"items",
              QJsonArray{QJsonObject{{"description", "Tiling"}, {"quantity", 1}, {"unit_price", 1234}}}}},
            token);
        QVERIFY2(invoice.status < 300, invoice.raw.constData());
        const qint64 iid = invoice.body.value("data")["invoice"]["id"].toInteger();
        const auto paid = server.call(
            "POST", QStringLiteral("/portfolios/%1/invoices/%2/record-payment").arg(pid).arg(iid),
            {{"amount", "1234.00"}, {"payment_date", "2026-12-11"}, {"payment_method", "eft"}}, token);
        QVERIFY2(paid.status < 300, paid.raw.constData());
        storeLines("Date,Description,Amount\n20261212,DEPOSIT L ZULU,1234.00\n", "inbox:8");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/transactions/batch");
        QVERIFY(app.waitSettled());
        auto* grid = screen<BatchTransactionsScreen>(app);
        grid->findChild<BankFeedPanel*>()->loadFeed();
        QDialog* dialog = nullptr;
        QVERIFY(waitFor([&] { return (dialog = grid->findChild<QDialog*>("bankFeedDialog")) != nullptr; }));
        auto* lines = dialog->findChild<QTableWidget*>("bankFeedLines");
        int row = -1;
        for (int i = 0; i < lines->rowCount(); ++i)
            if (lines->item(i, 2)->text() == "DEPOSIT L ZULU") row = i;
        QVERIFY(row >= 0);
        QCOMPARE(lines->item(row, 7)->text(), QString("Already recorded"));
        QCOMPARE(lines->item(row, 0)->checkState(), Qt::Unchecked);
        dialog->reject();
    }
};

QTEST_MAIN(BankingScreensTest)
#include "test_banking_screens.moc"
