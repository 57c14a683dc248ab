// The bookkeeping screens driven as a user would, against the real service.
#include "AppHarness.h"
#include "PdfFixture.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "bookkeeping/AccountDialog.h"
#include "bookkeeping/AccountLedgerScreen.h"
#include "bookkeeping/AccountsWizardScreen.h"
#include "bookkeeping/BatchTransactionsScreen.h"
#include "bookkeeping/ChartOfAccountsScreen.h"
#include "bookkeeping/FinancialYear.h"
#include "bookkeeping/JournalEntryDialog.h"
#include "bookkeeping/StatementScreen.h"
#include "bookkeeping/TemplateAccountsDialog.h"
#include "bookkeeping/TransactionsScreen.h"
#include "bookkeeping/WelcomeDialog.h"
#include "nav/Router.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateRangePicker.h"
#include "ui/DialogFrame.h"
#include "ui/RecordListView.h"
#include "ui/RecordPicker.h"
#include "ui/RecordTableModel.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace steps;

class LedgerScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QJsonObject me;
    QString token, base;
    QHash<QString, qint64> ids;
    QJsonObject chartOwner;

    QJsonArray transactions() {
        return server.call("GET", base + "/transactions?per_page=all", {}, token)
            .body.value("data")
            .toObject()
            .value("transactions")
            .toArray();
    }

private slots:
    void initTestCase() {
        QVERIFY(pdf.start("ledger-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "ledger-key");
        QVERIFY(server.start());
        me = server.registerUser("books@example.co.za", "Str0ng!pass", "Nomsa", "Dlamini");
        token = me.value("tokens").toObject().value("access_token").toString();
        base = QStringLiteral("/portfolios/%1/bookkeeping")
                   .arg(me.value("portfolio").toObject().value("id").toInteger());
        const QList<std::tuple<QString, QString, QString>> chart = {{"1100", "Bank Account", "asset"},
                                                                    {"1101", "Petty Cash", "asset"},
                                                                    {"4114", "Sales Revenue", "revenue"},
                                                                    {"6118", "Rent Expense", "expense"},
                                                                    {"6122", "Marketing Expense", "expense"}};
        for (const auto& [code, name, kind] : chart)
            ids.insert(name,
                       server
                           .call("POST", base + "/accounts",
                                 {{"account_code", code}, {"account_name", name}, {"account_type", kind}},
                                 token)
                           .body.value("data")
                           .toObject()
                           .value("account")
                           .toObject()
                           .value("id")
                           .toInteger());
    }

    void gridPostsPlainLanguageRows() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/transactions/batch");
        QVERIFY(app.waitSettled());
        auto* grid = screen<BatchTransactionsScreen>(app);
        QVERIFY(grid);
        grid->addRow();
        grid->addRow();
        type(grid, "description-0", "Rent March");
        type(grid, "amount-0", "100,00");
        choose(grid, "from-0", "Bank Account");
        choose(grid, "category-0", "Rent Expense");
        type(grid, "description-1", "Cash sale");
        choose(grid, "type-1", "Income");
        type(grid, "amount-1", "1 150,00");
        choose(grid, "to-1", "Bank Account");
        choose(grid, "category-1", "Sales Revenue");
        type(grid, "description-2", "Float top-up");
        choose(grid, "type-2", "Transfer");
        type(grid, "amount-2", "250");
        choose(grid, "from-2", "Bank Account");
        // the "To" list leaves out the account chosen as "From"
        settle();
        QCOMPARE(grid->findChild<QComboBox*>("to-2")->findText("Bank Account"), -1);
        QCOMPARE(grid->findChild<QLabel*>("batchTotal")->text(),
                 "Total  " + Money::fromCents(150000).display());

        grid->submitAll(); // the transfer has no "To": nothing is sent
        QCOMPARE(grid->banners()->error(), QString("Fix validation errors before submitting"));
        QCOMPARE(grid->rows()[2].error, QString("Need distinct from/to accounts"));
        QCOMPARE(transactions().size(), 0);

        choose(grid, "to-2", "Petty Cash");
        grid->submitAll();
        QTRY_VERIFY(!grid->isSubmitting());
        QCOMPARE(grid->banners()->success(), QString("Submitted 3/3 transactions successfully"));
        QCOMPARE(grid->rows().size(), 1); // successes cleared, one fresh row left
        const QJsonArray posted = transactions();
        QCOMPARE(posted.size(), 3);
        for (const QJsonValue& v : posted) {
            const QJsonObject t = v.toObject();
            const QJsonArray lines = t.value("lines").toArray();
            QCOMPARE(t.value("status").toString(), QString("allocated"));
            const QString debit = lines[0].toObject().value("account_name").toString(),
                          credit = lines[1].toObject().value("account_name").toString();
            if (t.value("description") == "Rent March") {
                QCOMPARE(debit, QString("Rent Expense"));
                QCOMPARE(credit, QString("Bank Account"));
                QCOMPARE(lines[0].toObject().value("debit_amount").toDouble(), 100.0);
            } else if (t.value("description") == "Cash sale") {
                QCOMPARE(debit, QString("Bank Account"));
                QCOMPARE(credit, QString("Sales Revenue"));
                QCOMPARE(lines[1].toObject().value("credit_amount").toDouble(), 1150.0);
            } else {
                QCOMPARE(debit, QString("Petty Cash"));
                QCOMPARE(credit, QString("Bank Account"));
            }
        }
    }

    // The service refuses one row (its account was deactivated meanwhile): that
    // row shows why, the others stay ready, and nothing of the batch is posted.
    void refusedRowLeavesNothingPosted() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/transactions/batch");
        QVERIFY(app.waitSettled());
        auto* grid = screen<BatchTransactionsScreen>(app);
        grid->autoClear()->setChecked(false);
        grid->addRow();
        type(grid, "description-0", "Rent April");
        type(grid, "amount-0", "9500");
        choose(grid, "from-0", "Bank Account");
        choose(grid, "category-0", "Rent Expense");
        type(grid, "description-1", "Flyers");
        type(grid, "amount-1", "420,50");
        choose(grid, "from-1", "Bank Account");
        choose(grid, "category-1", "Marketing Expense");
        QCOMPARE(server
                     .call("PATCH", base + QStringLiteral("/accounts/%1").arg(ids["Marketing Expense"]),
                           {{"is_active", false}}, token)
                     .status,
                 200);
        const int before = transactions().size();
        grid->submitAll();
        QTRY_VERIFY(!grid->isSubmitting());
        QCOMPARE(transactions().size(), before);
        QCOMPARE(grid->rows()[0].status, QString("idle"));
        QCOMPARE(grid->rows()[1].status, QString("error"));
        QCOMPARE(grid->rows()[1].error, QString("The account is inactive."));
        QVERIFY(grid->banners()->error().contains("Nothing was posted"));
        // reactivated, the same grid posts both once
        QCOMPARE(server
                     .call("PATCH", base + QStringLiteral("/accounts/%1").arg(ids["Marketing Expense"]),
                           {{"is_active", true}}, token)
                     .status,
                 200);
        grid->submitAll();
        QTRY_VERIFY(!grid->isSubmitting());
        QCOMPARE(transactions().size(), before + 2);
        grid->submitAll(); // nothing left to send: no second copy
        QTRY_VERIFY(!grid->isSubmitting());
        QCOMPARE(transactions().size(), before + 2);
    }

    // A new chart: the template creates 40 accounts numbered as the sheet
    // numbers them, a second run offers nothing, an added account takes the
    // next free code, and an account with postings is kept.
    void chartFromTheTemplate() {
        const QJsonObject owner =
            server.registerUser("chart@example.co.za", "Str0ng!pass", "Pieter", "van Wyk");
        chartOwner = owner;
        const QString tok = owner.value("tokens").toObject().value("access_token").toString();
        const QString books = QStringLiteral("/portfolios/%1/bookkeeping")
                                  .arg(owner.value("portfolio").toObject().value("id").toInteger());
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/bookkeeping/accounts");
        QVERIFY(app.waitSettled());
        auto* chart = screen<ChartOfAccountsScreen>(app);
        QVERIFY(chart);
        QCOMPARE(chart->accounts().size(), 0);
        // an empty chart welcomes its owner, who takes the template from there
        QTRY_VERIFY(chart->findChild<WelcomeDialog*>());
        chart->findChild<QPushButton*>("welcomeTemplate")->click();
        QTRY_VERIFY(chart->findChild<TemplateAccountsDialog*>());
        chart->findChild<TemplateAccountsDialog*>()->reject();
        QTRY_VERIFY(!chart->findChild<TemplateAccountsDialog*>());
        chart->openTemplate();
        auto* sheet = chart->findChild<TemplateAccountsDialog*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->selectable(), 40);
        sheet->createSelected();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isRunning(), 30000);
        QCOMPARE(sheet->created(), 40);
        QTRY_COMPARE(chart->accounts().size(), 40);
        QStringList expenseCodes, costCodes;
        for (const QJsonValue& a : chart->accounts()) {
            const QString type = a.toObject().value("account_type").toString();
            const QString code = a.toObject().value("account_code").toString();
            if (type == "expense") expenseCodes << code;
            if (type == "cost_of_sales") costCodes << code;
        }
        QCOMPARE(costCodes, QStringList{"5117"});
        QStringList longTerm; // the fixed assets, their depreciation and the loans
        for (const QJsonValue& a : chart->accounts())
            if (!a.toObject().value("is_current").toBool())
                longTerm << a.toObject().value("account_code").toString();
        QCOMPARE(longTerm, (QStringList{"1105", "1106", "2111"}));
        QCOMPARE(expenseCodes.first(), QString("5118"));
        QCOMPARE(expenseCodes.last(), QString("5139"));
        sheet->reject();
        chart->openTemplate(); // every row now exists
        QTRY_VERIFY(chart->findChildren<TemplateAccountsDialog*>().size() == 1);
        QCOMPARE(chart->findChild<TemplateAccountsDialog*>()->selectable(), 0);
        chart->findChild<TemplateAccountsDialog*>()->reject();
        QTRY_VERIFY(!chart->findChild<TemplateAccountsDialog*>());

        chart->openAdd();
        auto* add = chart->findChild<AccountDialog*>();
        add->save();
        QCOMPARE(add->error(), QString("Account name is required"));
        add->setField("account_name", "Savings Account");
        add->save();
        QCOMPARE(add->error(), QString("Account type is required"));
        add->setField("account_type", "asset");
        QTRY_COMPARE(add->code(), QString("1107")); // numbered from the chart read when the sheet opened
        add->save();
        QTRY_COMPARE(chart->accounts().size(), 41);

        // money moves: the figures follow, and the bank account cannot be deleted
        qint64 bank = 0, sales = 0;
        QJsonObject bankAccount;
        for (const QJsonValue& a : chart->accounts()) {
            if (a.toObject().value("account_name") == "Bank Account")
                bank = a.toObject().value("id").toInteger(), bankAccount = a.toObject();
            if (a.toObject().value("account_name") == "Sales Revenue")
                sales = a.toObject().value("id").toInteger();
        }
        QCOMPARE(server
                     .call("POST", books + "/transactions",
                           {{"transaction_date", "2026-03-02"},
                            {"description", "Sale"},
                            {"entries",
                             QJsonArray{QJsonObject{{"account_id", bank}, {"debit_amount", "12 500,75"}},
                                        QJsonObject{{"account_id", sales}, {"credit_amount", 12500.75}}}}},
                           tok)
                     .status,
                 201);
        app.open("/bookkeeping/accounts");
        QVERIFY(app.waitSettled());
        chart = screen<ChartOfAccountsScreen>(app);
        QCOMPARE(chart->figure("Total Assets"), Money::fromCents(1250075).display());
        QCOMPARE(chart->figure("Net Income"), Money::fromCents(1250075).display());
        chart->confirmDelete(bankAccount);
        auto* confirm = chart->findChild<QDialog*>("deleteAccountDialog");
        confirm->findChild<QPushButton*>("confirmDelete")->click();
        QTRY_VERIFY(confirm->findChild<QLabel*>("errorText") &&
                    confirm->findChild<QLabel*>("errorText")->isVisible());
        QVERIFY(confirm->findChild<QLabel*>("errorText")->text().contains("Deactivate it instead"));
        QCOMPARE(chart->accounts().size(), 41);
    }

    // With NORVY_SCREENSHOT_DIR set, saves the chart and the grid in light and
    // dark, wide and narrow, for review; otherwise only checks they draw.
    void screenshots_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screenshots() {
        QFETCH(QString, theme);
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        AppHarness app(server.baseUrl());
        app.storeSession(chartOwner);
        app.storeValues({{"lumo-theme", theme}});
        AppWindow& w = app.open("/bookkeeping/accounts");
        const auto save = [&](const QString& name, QSize size) {
            w.resize(size);
            if (!dir.isEmpty()) QTest::qWait(300); // let the picture paint
            const QImage image = w.grab().toImage();
            QVERIFY(!image.isNull());
            if (!dir.isEmpty())
                QVERIFY(
                    image.save(QStringLiteral("%1/%2-%3-%4.png").arg(dir, name, theme).arg(size.width())));
        };
        QVERIFY(app.waitSettled());
        save("chart-of-accounts", {1366, 768});
        save("chart-of-accounts", {900, 700});
        w.context().router->navigate("/bookkeeping/transactions/batch");
        QVERIFY(app.waitSettled());
        auto* grid = screen<BatchTransactionsScreen>(app);
        const auto idOf = [&](const QString& name) {
            for (const QJsonValue& a :
                 server
                     .call("GET",
                           QStringLiteral("/portfolios/%1/bookkeeping/accounts")
                               .arg(chartOwner.value("portfolio").toObject().value("id").toInteger()),
                           {}, chartOwner.value("tokens").toObject().value("access_token").toString())
                     .body.value("data")
                     .toObject()
                     .value("accounts")
                     .toArray())
                if (a.toObject().value("account_name") == name)
                    return QString::number(a.toObject().value("id").toInteger());
            return QString();
        };
        grid->rows().clear();
        const QList<std::tuple<QString, QString, QString, QString, QString>> rows = {
            {"expense", "Office rent, Sandton", "18 500,00", "Bank Account", "Rent Expense"},
            {"income", "Website build for Khumalo Attorneys", "24 150,00", "Bank Account", "Service Revenue"},
            {"expense", "Eskom prepaid electricity", "1 250,35", "Bank Account", "Electricity Expense"},
            {"transfer", "Petty cash top-up", "500,00", "Bank Account", "Petty Cash"},
            {"expense", "", "", "", ""}};
        for (const auto& [kind, text, amount, from, other] : rows) {
            BatchRow r = BatchRow::fresh();
            r.type = kind;
            r.description = text;
            r.amount = amount;
            if (kind == "income")
                r.toAccount = idOf(from), r.categoryAccount = idOf(other);
            else if (kind == "transfer")
                r.fromAccount = idOf(from), r.toAccount = idOf(other);
            else if (!from.isEmpty())
                r.fromAccount = idOf(from), r.categoryAccount = idOf(other);
            grid->rows() << r;
        }
        grid->refresh();
        save("batch-transactions", {1366, 768});
        save("batch-transactions", {900, 700});
        grid->rows().removeLast();
        grid->submitAll();
        QTRY_VERIFY(!grid->isSubmitting());
        w.context().router->navigate("/bookkeeping/transactions");
        QVERIFY(app.waitSettled());
        save("transactions", {1366, 768});
        save("transactions", {900, 700});
        w.resize(1366, 768);
        auto* editor = screen<TransactionsScreen>(app)->openEditor(
            screen<TransactionsScreen>(app)->rows().first().toObject());
        QTRY_VERIFY(editor->accountsLoaded());
        if (!dir.isEmpty()) QTest::qWait(300);
        QVERIFY(editor->grab().toImage().save(
                    dir.isEmpty() ? QString() : QStringLiteral("%1/journal-editor-%2.png").arg(dir, theme)) ||
                dir.isEmpty());
        editor->reject();
        w.context().router->navigate("/bookkeeping/transactions/allocated");
        QVERIFY(app.waitSettled());
        save("allocated", {1366, 768});
        save("allocated", {700, 700});
        w.context().router->navigate("/bookkeeping/accounts/" + idOf("Bank Account") + "/ledger");
        QVERIFY(app.waitSettled());
        QTRY_VERIFY(screen<AccountLedgerScreen>(app)->table()->rowCount() > 2);
        save("general-ledger", {1366, 768});
        save("general-ledger", {700, 700});
        w.context().router->navigate("/bookkeeping/accounts/wizard");
        QVERIFY(app.waitSettled());
        save("accounts-wizard", {1366, 768});
        for (const char* path :
             {"/bookkeeping/trial-balance", "/bookkeeping/balance-sheet", "/bookkeeping/profit-loss"}) {
            w.context().router->navigate(path);
            QVERIFY(app.waitSettled());
            auto* statement = screen<StatementScreen>(app);
            statement->setDates(QDate(2026, 3, 1), QDate(2027, 2, 28));
            QTRY_VERIFY(statement->table()->rowCount() > 3);
            save(QString(path).mid(13), {1366, 768});
            save(QString(path).mid(13), {700, 700});
        }
    }

    // The statements as the screens show them: the sale of 12 500,75 balances
    // the trial balance and is the year's income.
    void statementScreens() {
        AppHarness app(server.baseUrl());
        app.storeSession(chartOwner);
        app.open("/bookkeeping/trial-balance");
        QVERIFY(app.waitSettled());
        auto* tb = screen<StatementScreen>(app);
        tb->setDates({}, QDate(2026, 3, 31));
        QTRY_COMPARE(tb->figure("Total Debit"), Money::fromCents(1250075).display());
        QCOMPARE(tb->figure("Total Credit"), Money::fromCents(1250075).display());
        app.open("/bookkeeping/profit-loss");
        QVERIFY(app.waitSettled());
        auto* pl = screen<StatementScreen>(app);
        pl->setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QTRY_COMPARE(pl->figure("Net Income"), Money::fromCents(1250075).display());
        app.open("/bookkeeping/balance-sheet");
        QVERIFY(app.waitSettled());
        auto* bs = screen<StatementScreen>(app);
        bs->setDates({}, QDate(2026, 3, 31));
        QTRY_COMPARE(bs->figure("Total Assets"), Money::fromCents(1250075).display());
        QCOMPARE(bs->figure("Liabilities + Equity"), Money::fromCents(1250075).display());
        QVERIFY2(bs->summaryText().contains("Assets must equal Liabilities + Equity (+ Net Income).") &&
                     bs->summaryText().contains("Last refreshed: "),
                 qPrintable(bs->summaryText()));
        QCOMPARE(bs->equationStatus()->text(), QString("Balanced"));

        // a year on, the March figures stand in the prior-year column beside this year's
        const auto rowOf = [](QTableWidget* t, const QString& name) {
            for (int r = 0; r < t->rowCount(); ++r)
                if (t->item(r, 0) && t->item(r, 0)->text().trimmed() == name) return r;
            return -1;
        };
        bs->setDates({}, QDate(2027, 3, 31));
        QTRY_COMPARE(bs->prior().value("as_of_date").toString(), QString("2026-03-31"));
        const int assets = rowOf(bs->table(), "Total Assets");
        QVERIFY(assets >= 0);
        QCOMPARE(bs->table()->item(assets, 2)->text(), Money::fromCents(1250075).display());
        app.open("/bookkeeping/profit-loss");
        QVERIFY(app.waitSettled());
        pl = screen<StatementScreen>(app);
        pl->setDates(QDate(2027, 3, 1), QDate(2027, 3, 31));
        QTRY_COMPARE(pl->prior().value("start_date").toString(), QString("2026-03-01"));
        const int net = rowOf(pl->table(), "Net Income");
        QCOMPARE(pl->table()->item(net, pl->table()->columnCount() - 1)->text(),
                 Money::fromCents(1250075).display());
        QCOMPARE(pl->figure("Net Income"), Money::fromCents(0).display()); // nothing posted in March 2027
        app.open("/bookkeeping/balance-sheet");
        QVERIFY(app.waitSettled());
        bs = screen<StatementScreen>(app);
        bs->setDates({}, QDate(2026, 3, 31));
        QTRY_COMPARE(bs->figure("Total Assets"), Money::fromCents(1250075).display());

        // E-mailed from its dialog: an empty recipient is refused, then the PDF goes to the outbox.
        bs->findChild<QPushButton*>("emailStatement")->click();
        auto* dialog = bs->findChild<DialogFrame*>("emailStatementDialog");
        QVERIFY(dialog);
        auto* send = dialog->findChild<QPushButton*>("sendStatement");
        const int before = server.outbox().size();
        send->click();
        QCOMPARE(dialog->error(), "Please enter recipient email");
        QCOMPARE(server.outbox().size(), before);
        dialog->findChild<QLineEdit*>("recipientEmail")->setText("bookkeeper@example.co.za");
        send->click();
        QTRY_VERIFY_WITH_TIMEOUT(server.outbox().size() == before + 1, 20000);
        const QJsonObject mail = server.outbox().last().toObject();
        QCOMPARE(mail.value("to").toString(), "bookkeeper@example.co.za");
        QCOMPARE(mail.value("attachments").toArray().first().toObject().value("content_type").toString(),
                 "application/pdf");
    }

    // The service gone between two loads: the chart's figures say "—" and
    // its list, like the journal's, the error with "Retry", never R 0,00 over
    // accounts that were not read.
    void listsAfterAFailedLoad() {
        ServerFixture own;
        QVERIFY(own.start());
        const QJsonObject owner = own.registerUser("gone@example.co.za", "Str0ng!pass", "Sipho", "Nkosi");
        AppHarness app(own.baseUrl());
        app.storeSession(owner);
        app.open("/bookkeeping/accounts");
        QVERIFY(app.waitSettled());
        auto* chart = screen<ChartOfAccountsScreen>(app);
        QCOMPARE(chart->figure("Total Assets"), Money::fromCents(0).display()); // a real, empty chart
        own.stop();
        chart->list()->reload();
        QTRY_VERIFY_WITH_TIMEOUT(chart->list()->hasFailed(), 20000);
        QCOMPARE(chart->figure("Total Assets"), QString("—"));
        QCOMPARE(chart->figure("Net Income"), QString("—"));
        QVERIFY(chart->list()->state()->isError());
        QVERIFY(chart->list()->state()->findChild<QPushButton*>("retry")->isVisible());

        app.window().context().router->navigate("/bookkeeping/transactions"); // the journal likewise
        QVERIFY(app.waitSettled(20000));
        auto* journal = screen<TransactionsScreen>(app);
        QVERIFY(journal->list()->hasFailed());
        QVERIFY(journal->list()->state()->isError());
        QCOMPARE(journal->rows().size(), 0);
    }

    // The journal listed with its filters, one account's transactions reached
    // from the chart, and the page exported as CSV.
    void journalList() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(
            QStringLiteral("/bookkeeping/transactions/allocated?account_id=%1").arg(ids["Rent Expense"]));
        QVERIFY(app.waitSettled());
        auto* list = screen<TransactionsScreen>(app);
        QVERIFY(list);
        QCOMPARE(list->rows().size(), 2); // Rent March and Rent April
        for (const QJsonValue& t : list->rows())
            QVERIFY(t.toObject().value("description").toString().startsWith("Rent"));
        app.open("/bookkeeping/transactions");
        QVERIFY(app.waitSettled());
        list = screen<TransactionsScreen>(app);
        QCOMPARE(list->pagination().value("total").toInt(), 5);
        list->setSearch("cash sale");
        QTRY_COMPARE(list->rows().size(), 1);
        QCOMPARE(list->list()->model()->text(0, 3), Money::fromCents(115000).display());
        QTemporaryDir dir;
        QVERIFY(list->exportCsv(dir.filePath("t.csv")));
        QFile file(dir.filePath("t.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].contains(",\"Cash sale\",\"\",1150.00,1150.00,\"allocated\",2"),
                 qPrintable(lines[1]));
        // the page as a PDF table, read back
        const QString printed = PdfFixture::text(list->pagePdf());
        QVERIFY2(printed.contains("Cash sale") && printed.contains("R 1 150,00") &&
                     printed.contains("allocated"),
                 qPrintable(printed));
        list->setSearch("");
        const QDate tomorrow = QDate::currentDate().addDays(1);
        list->setDates(tomorrow, tomorrow.addDays(30));
        QTRY_COMPARE(list->rows().size(), 0);
        list->setDates({}, {}); // the range cleared: every date again
        QTRY_COMPARE(list->rows().size(), 5);

        // the account filter: found by part of its code, chosen, and cleared through "All accounts"
        app.open("/bookkeeping/transactions/allocated");
        QVERIFY(app.waitSettled());
        list = screen<TransactionsScreen>(app);
        RecordPicker* picker = list->accountPicker();
        QTRY_VERIFY(!picker->button()->text().contains("Loading"));
        picker->open();
        picker->search("1101");
        QTRY_COMPARE(picker->entries().first(), QString("1101 - Petty Cash"));
        picker->choose(0);
        QTRY_COMPARE(list->rows().size(), 1); // the float top-up
        QCOMPARE(list->findChild<QLabel*>("cardTitle")->text(), QString("Transactions — 1101 Petty Cash"));
        picker->open();
        picker->search("");
        QTRY_COMPARE(picker->entries().last(), QString("All accounts"));
        picker->choose(int(picker->entries().size()) - 1);
        QTRY_COMPARE(list->rows().size(), 5);
    }

    // An account's general ledger: the running balance down the rows, the same figures in its CSV
    // and PDF, and the statement line that leads to the account's transactions.
    void generalLedger() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(QStringLiteral("/bookkeeping/accounts/%1/ledger").arg(ids["Bank Account"]));
        QVERIFY(app.waitSettled());
        auto* ledger = screen<AccountLedgerScreen>(app);
        QVERIFY(ledger);
        ledger->dates()->setRange({QDate::currentDate().addDays(-7), QDate::currentDate()});
        QTRY_COMPARE(ledger->ledger().value("lines").toArray().size(), 5);
        QTableWidget* table = ledger->table();
        QCOMPARE(table->rowCount(), 7); // brought forward, five postings, carried forward
        // Rent 100 out, the cash sale 1 150 in, the float 250 out: R 800,00 Dr after the third
        QCOMPARE(table->item(3, 5)->text(), Money::fromCents(80000).display() + " Dr");
        // then rent of 9 500 and flyers of 420,50 take it into overdraft
        QCOMPARE(table->item(6, 5)->text(), Money::fromCents(912050).display() + " Cr");
        QCOMPARE(table->item(6, 3)->text(), Money::fromCents(115000).display());
        QCOMPARE(table->item(6, 4)->text(), Money::fromCents(1027050).display());
        const QStringList csv = QString::fromUtf8(ledger->csv().mid(3)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(csv.size(), 8);
        QVERIFY2(csv[4].endsWith(",\"Float top-up\",\"\",0.00,250.00,800.00"), qPrintable(csv[4]));
        QVERIFY2(csv.last().endsWith(",1150.00,10270.50,-9120.50"), qPrintable(csv.last()));
        const QString printed = PdfFixture::text(ledger->pdf());
        QVERIFY2(printed.contains("General Ledger") && printed.contains("1100 - Bank Account") &&
                     printed.contains("R 800,00 Dr") && printed.contains("R 9 120,50 Cr"),
                 qPrintable(printed));

        // a balance sheet line double-clicked opens that account's transactions
        app.open("/bookkeeping/balance-sheet");
        QVERIFY(app.waitSettled());
        auto* bs = screen<StatementScreen>(app);
        bs->setDates({}, QDate::currentDate());
        QTRY_VERIFY(!bs->statement().isEmpty());
        int row = -1;
        for (int r = 0; r < bs->table()->rowCount(); ++r)
            if (bs->table()->item(r, 0) && bs->table()->item(r, 0)->text().trimmed() == "Petty Cash") row = r;
        QVERIFY(row >= 0);
        emit bs->table()->cellDoubleClicked(row, 0);
        QVERIFY(app.waitSettled());
        auto* list = screen<TransactionsScreen>(app);
        QVERIFY(list);
        QTRY_COMPARE(list->rows().size(), 1);
        QCOMPARE(list->rows().first().toObject().value("description").toString(), QString("Float top-up"));
    }

    // A cash sale of R 1 150,00 with VAT included, recorded through the journal editor as three
    // lines, corrected in place and deleted, the service keeping each earlier version; then an
    // unallocated entry converted into an allocated one.
    void journalEditor() {
        const QString portfolio =
            QStringLiteral("/portfolios/%1").arg(me.value("portfolio").toObject().value("id").toInteger());
        server.call("POST", portfolio + "/tax/rates",
                    {{"name", "VAT"}, {"code", "VAT"}, {"percentage", 15}, {"is_default", true}}, token);
        const qint64 vat = server
                               .call("POST", base + "/accounts",
                                     {{"account_code", "2109"},
                                      {"account_name", "VAT Payable"},
                                      {"account_type", "liability"}},
                                     token)
                               .body.value("data")
                               .toObject()
                               .value("account")
                               .toObject()
                               .value("id")
                               .toInteger();
        const qint64 bank = ids["Bank Account"], sales = ids["Sales Revenue"];
        const qsizetype before = transactions().size();
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/transactions/allocated");
        QVERIFY(app.waitSettled());
        auto* list = screen<TransactionsScreen>(app);
        list->findChild<QPushButton*>("newJournalEntry")->click();
        auto* editor = list->findChild<JournalEntryDialog*>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->accountsLoaded());
        auto* rate = editor->findChild<QComboBox*>("vatRate");
        QTRY_VERIFY(rate->isEnabled());
        editor->setHeader(QDate(2026, 4, 2), "Cash sale, VAT included", "INV-0042");
        editor->setLine(0, bank, "1 150,00", {});
        editor->setLine(1, sales, {}, "1 150,00");
        QVERIFY(editor->splitVat(1, rate->currentData().toString()));
        QCOMPARE(editor->lineCount(), 3);
        QCOMPARE(editor->credits().display(), Money::fromCents(115000).display());
        editor->findChild<QPushButton*>("saveEntry")->click();
        QTRY_COMPARE(transactions().size(), before + 1);
        const auto posted = [&] {
            for (const QJsonValue& t : transactions())
                if (t.toObject().value("reference_number") == "INV-0042") return t.toObject();
            return QJsonObject{};
        };
        const auto sides = [](const QJsonObject& t) {
            QList<QPair<qint64, qint64>> out; // account, signed cents
            for (const QJsonValue& l : t.value("lines").toArray())
                out << qMakePair(l.toObject().value("account_id").toInteger(),
                                 qRound64((l.toObject().value("debit_amount").toDouble() -
                                           l.toObject().value("credit_amount").toDouble()) *
                                          100));
            return out;
        };
        QCOMPARE(sides(posted()),
                 (QList<QPair<qint64, qint64>>{{bank, 115000}, {sales, -100000}, {vat, -15000}}));
        QTRY_COMPARE(list->banners()->success(), QString("Transaction created successfully"));

        // corrected: twice the sale; an unbalanced try is refused in the dialog and sends nothing
        QTRY_VERIFY(!list->rows().isEmpty());
        QJsonObject row;
        for (const QJsonValue& t : list->rows())
            if (t.toObject().value("reference_number") == "INV-0042") row = t.toObject();
        editor = list->openEditor(row);
        QTRY_VERIFY(editor->accountsLoaded());
        QCOMPARE(editor->lineCount(), 3);
        editor->setLine(0, bank, "2 300,00", {});
        editor->setLine(1, sales, {}, "2 000,00");
        editor->findChild<QPushButton*>("saveEntry")->click();
        QCOMPARE(editor->error(), QString("Debits and credits must balance"));
        editor->setLine(2, vat, {}, "300,00", "VAT at 15 %");
        editor->findChild<QPushButton*>("saveEntry")->click();
        QTRY_COMPARE(sides(posted()),
                     (QList<QPair<qint64, qint64>>{{bank, 230000}, {sales, -200000}, {vat, -30000}}));
        QCOMPARE(posted().value("id"), row.value("id")); // edited in place

        // deleted after a confirmation that names it
        QTRY_VERIFY(!list->findChild<JournalEntryDialog*>());
        ConfirmDialog* confirm = list->askDelete(posted());
        QVERIFY(confirm->findChildren<QLabel*>().size() > 0);
        bool named = false;
        for (const QLabel* l : confirm->findChildren<QLabel*>())
            named |= l->text() == "Are you sure you want to delete transaction Cash sale, VAT included (Ref: "
                                  "INV-0042)? This action cannot be undone.";
        QVERIFY(named);
        confirm->confirmButton()->click();
        QTRY_COMPARE(transactions().size(), before);
        QTRY_COMPARE(list->banners()->success(), QString("Transaction deleted successfully"));
        const QJsonArray trail =
            server
                .call("GET",
                      base + QStringLiteral("/transactions/%1/revisions").arg(row.value("id").toInteger()),
                      {}, token)
                .body.value("data")
                .toObject()
                .value("revisions")
                .toArray();
        QCOMPARE(trail.size(), 2);
        QCOMPARE(trail[0].toObject().value("action").toString(), QString("update"));
        QCOMPARE(trail[1].toObject().value("action").toString(), QString("delete"));

        // two lines moving one amount open in simple mode: from, to and the amount rewrite both lines
        QTRY_VERIFY(!list->rows().isEmpty());
        QJsonObject twoLines;
        for (const QJsonValue& t : list->rows())
            if (t.toObject().value("posted_lines").toInt() == 2) twoLines = t.toObject();
        QVERIFY(!twoLines.isEmpty());
        editor = list->openEditor(twoLines);
        QTRY_VERIFY(editor->accountsLoaded());
        QVERIFY(editor->isSimple());
        QCOMPARE(editor->modeHeading(), QString("Simple Transaction"));
        const QString shown =
            editor->findChild<QLineEdit*>("simpleAmount")->text(); // as typed here: "1 150,00"
        QVERIFY2(shown.contains(',') &&
                     Money::parse(shown) == Money::fromJson(twoLines.value("total_debits")),
                 qPrintable(shown));
        editor->setSimple(ids["Marketing Expense"], ids["Petty Cash"], "75,25");
        QCOMPARE(editor->debits().cents(), 7525);
        QCOMPARE(editor->credits().cents(), 7525);
        editor->findChild<QPushButton*>("advancedMode")->click(); // the same lines in the table
        QVERIFY(!editor->isSimple());
        QCOMPARE(editor->modeHeading(), QString("Advanced Editing"));
        editor->addLine();
        QCOMPARE(editor->lineCount(), 3);
        editor->useSimple(); // keeps the first two lines
        QCOMPARE(editor->lineCount(), 2);
        editor->findChild<QPushButton*>("saveEntry")->click();
        const auto edited = [&] {
            for (const QJsonValue& t : transactions())
                if (t.toObject().value("id") == twoLines.value("id")) return t.toObject();
            return QJsonObject{};
        };
        const QList<QPair<qint64, qint64>> moved{{ids["Marketing Expense"], 7525},
                                                 {ids["Petty Cash"], -7525}};
        QTRY_COMPARE(sides(edited()), moved);

        // an unallocated entry, edited and converted: it leaves the unallocated list
        QCOMPARE(
            server
                .call("POST", base + "/transactions",
                      {{"transaction_date", "2026-04-03"},
                       {"description", "Deposit to sort out"},
                       {"status", "unallocated"},
                       {"entries", QJsonArray{QJsonObject{{"account_id", bank}, {"debit_amount", 500}},
                                              QJsonObject{{"account_id", sales}, {"credit_amount", 500}}}}},
                      token)
                .status,
            201);
        app.open("/bookkeeping/transactions/unallocated");
        QVERIFY(app.waitSettled());
        list = screen<TransactionsScreen>(app);
        QCOMPARE(list->rows().size(), 1);
        editor = list->openEditor(list->rows().first().toObject());
        QCOMPARE(editor->windowTitle(), QString("Edit / Convert Transaction"));
        QTRY_VERIFY(editor->accountsLoaded());
        editor->setLine(0, bank, "500", {});
        editor->setLine(1, ids["Petty Cash"], {}, "500");
        editor->findChild<QPushButton*>("saveEntry")->click();
        QTRY_COMPARE(list->rows().size(), 0);
        QJsonObject converted;
        for (const QJsonValue& t : transactions())
            if (t.toObject().value("description") == "Deposit to sort out") converted = t.toObject();
        QCOMPARE(converted.value("status").toString(), QString("allocated"));
        QCOMPARE(sides(converted),
                 (QList<QPair<qint64, qint64>>{{bank, 50000}, {ids["Petty Cash"], -50000}}));
    }

    // A July–June business: its statements open on the financial year holding today, by its own cycle.
    void statementsFollowTheYear() {
        const QJsonObject owner =
            server.registerUser("julyjune@example.co.za", "Str0ng!pass", "Thandi", "Mokoena");
        const QString books = QStringLiteral("/portfolios/%1/bookkeeping")
                                  .arg(owner.value("portfolio").toObject().value("id").toInteger());
        const QString tok = owner.value("tokens").toObject().value("access_token").toString();
        QCOMPARE(
            server
                .call("POST", books + "/financial-periods",
                      {{"start_date", "2025-07-01"}, {"end_date", "2026-06-30"}, {"period_name", "FY2026"}},
                      tok)
                .status,
            201);
        const QDate today = QDate::currentDate();
        const int year = today.month() >= 7 ? today.year() : today.year() - 1;
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/bookkeeping/profit-loss");
        QVERIFY(app.waitSettled());
        auto* pl = screen<StatementScreen>(app);
        QTRY_COMPARE(pl->statement().value("start_date").toString(), QDate(year, 7, 1).toString(Qt::ISODate));
        QCOMPARE(pl->statement().value("end_date").toString(), QDate(year + 1, 6, 30).toString(Qt::ISODate));
        QCOMPARE(pl->dateChip()->text(),
                 "FY2026: " +
                     financial_year::cycle(year, {{"start_date", "2025-07-01"}, {"end_date", "2026-06-30"}})
                         .label());
        QCOMPARE(pl->monthsShown(), QString("12 months shown"));
        QCOMPARE(pl->figure("Profit Margin"), QString("N/A"));
        app.open("/bookkeeping/balance-sheet");
        QVERIFY(app.waitSettled());
        auto* bs = screen<StatementScreen>(app);
        QTRY_COMPARE(bs->statement().value("as_of_date").toString(),
                     QDate(year + 1, 6, 30).toString(Qt::ISODate));
        bs->findChild<QPushButton*>("quickPrevCycleEnd")->click();
        QTRY_COMPARE(bs->statement().value("as_of_date").toString(),
                     QDate(year, 6, 30).toString(Qt::ISODate));
        QCOMPARE(bs->year(), year - 1);

        // From after To: the refusal replaces the statement; no figures stay under the new dates
        app.open("/bookkeeping/profit-loss");
        QVERIFY(app.waitSettled());
        pl = screen<StatementScreen>(app);
        QTRY_VERIFY(!pl->statement().isEmpty());
        pl->setDates(QDate(2026, 3, 31), QDate(2026, 3, 1));
        QTRY_VERIFY(pl->state()->isError());
        QVERIFY(pl->statement().isEmpty());
        QCOMPARE(pl->figure("Net Income"), QString("—"));
    }

    // The service gone under each statement screen: the error and Retry, never R 0,00 or "Balanced".
    void statementsAfterAFailedLoad() {
        ServerFixture own;
        QVERIFY(own.start());
        const QJsonObject owner = own.registerUser("down@example.co.za", "Str0ng!pass", "Lerato", "Khumalo");
        AppHarness app(own.baseUrl());
        app.storeSession(owner);
        app.open("/bookkeeping/trial-balance");
        QVERIFY(app.waitSettled());
        QTRY_COMPARE(screen<StatementScreen>(app)->figure("Total Debit"),
                     Money().display()); // real and empty
        own.stop();
        for (const char* path :
             {"/bookkeeping/balance-sheet", "/bookkeeping/profit-loss", "/bookkeeping/trial-balance"}) {
            app.window().context().router->navigate(path);
            QVERIFY(app.waitSettled(20000));
            auto* statement = screen<StatementScreen>(app);
            QTRY_VERIFY_WITH_TIMEOUT(statement->state()->isError(), 20000);
            QVERIFY(statement->state()->findChild<QPushButton*>("retry")->isVisible());
            QVERIFY(!statement->banners()->error().isEmpty());
            QVERIFY(statement->balanceChip()->isHidden());
            for (const QString name : {"Total Assets", "Total Debit", "Difference", "Revenue", "Net Income"})
                if (!statement->figure(name).isEmpty()) QCOMPARE(statement->figure(name), QString("—"));
            QVERIFY(statement->table()->isHidden());
            QVERIFY(statement->summaryText().isEmpty()); // no "Balanced", no time read
            QVERIFY(statement->findChild<QWidget*>("equationSummary")->isHidden());
        }
        app.window().context().router->navigate("/bookkeeping/accounts/1/ledger"); // the ledger likewise
        QVERIFY(app.waitSettled(20000));
        auto* ledger = screen<AccountLedgerScreen>(app);
        QTRY_VERIFY_WITH_TIMEOUT(ledger->state()->isError(), 20000);
        QVERIFY(ledger->state()->findChild<QPushButton*>("retry")->isVisible());
        QVERIFY(ledger->table()->isHidden());
    }

    // The wizard: names the chart has already are skipped, an account of one's own is numbered after
    // the listed rows and created with the chosen ones.
    void accountsWizard() {
        const QJsonObject owner =
            server.registerUser("wizard@example.co.za", "Str0ng!pass", "Ayanda", "Zulu");
        const QString books = QStringLiteral("/portfolios/%1/bookkeeping")
                                  .arg(owner.value("portfolio").toObject().value("id").toInteger());
        const QString tok = owner.value("tokens").toObject().value("access_token").toString();
        server.call("POST", books + "/accounts",
                    {{"account_code", "1100"}, {"account_name", "bank account"}, {"account_type", "asset"}},
                    tok);
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/bookkeeping/accounts/wizard");
        QVERIFY(app.waitSettled());
        auto* wizard = screen<AccountsWizardScreen>(app);
        QCOMPARE(wizard->rows().size(), 40);
        QCOMPARE(wizard->rows().first().status, QString("skipped"));
        QCOMPARE(wizard->rows().at(17).code, QString("5117"));
        for (QPushButton* b : wizard->findChildren<QPushButton*>())
            if (b->text() == "Clear") b->click();
        wizard->addCustom("  petrol   and OIL ", "expense", "");
        QCOMPARE(wizard->rows().last().name, QString("Petrol And Oil"));
        QCOMPARE(wizard->rows().last().code, QString("6100"));
        QCOMPARE(wizard->rows().last().description, QString("Custom account"));
        wizard->createSelected();
        QTRY_VERIFY(!wizard->isRunning());
        QCOMPARE(wizard->rows().last().status, QString("success"));
        const QJsonArray accounts = server.call("GET", books + "/accounts", {}, tok)
                                        .body.value("data")
                                        .toObject()
                                        .value("accounts")
                                        .toArray();
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts.last().toObject().value("account_code").toString(), QString("6100"));
    }
};

QTEST_MAIN(LedgerScreensTest)
#include "test_ledger_screens.moc"
