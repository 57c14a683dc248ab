// The invoice screens against the real service: the list's figures over every
// invoice and its filters reaching the service, deleting with the typed
// confirmation, editing an invoice, a part payment then the rest, credit beyond
// the balance refused. With NORVY_SCREENSHOT_DIR set, saves each screen and
// dialog in light and dark.
#include "AppHarness.h"
#include "Money.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "billing/BankingDetailsDialog.h"
#include "billing/InvoiceDeleteDialog.h"
#include "billing/InvoiceDetailScreen.h"
#include "billing/InvoiceListScreen.h"
#include "billing/InvoicePaymentsCard.h"
#include "billing/InvoiceRules.h"
#include "billing/InvoiceTotalsCard.h"
#include "billing/LineItemEditor.h"
#include "nav/Router.h"
#include "ui/Appearance.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace steps;

class InvoiceScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject payload;
    QString token, base;
    qint64 pid = 0, thandi = 0, pieter = 0;

    qint64 client(const QString& first, const QString& last, const QString& company) {
        return addClient(server, token, pid, first, last, company);
    }
    qint64 invoice(qint64 cid, const QString& status, int issued, int due, const QJsonArray& items,
                   const QString& number = {}) {
        QJsonObject body{{"client_id", cid},      {"status", status}, {"issue_date", day(issued)},
                         {"due_date", day(due)},  {"tax_rate", 15},   {"items", items},
                         {"terms", "Net 14 days"}};
        if (!number.isEmpty()) body.insert("invoice_number", number);
        return server.call("POST", base, body, token)
            .body.value("data")
            .toObject()
            .value("invoice")
            .toObject()
            .value("id")
            .toInteger();
    }
    static QJsonArray lines(const QList<std::tuple<QString, QString, QString>>& l) {
        QJsonArray out;
        for (const auto& [d, q, p] : l)
            out.append(QJsonObject{{"description", d}, {"quantity", q}, {"unit_price", p}});
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        payload = server.registerUser("billing@example.co.za", "Str0ng!pass", "Thandi", "Nkosi");
        token = payload.value("tokens").toObject().value("access_token").toString();
        pid = payload.value("portfolio").toObject().value("id").toInteger();
        base = QStringLiteral("/portfolios/%1/invoices").arg(pid);
        thandi = client("Thandi", "Mokoena", "Mokoena Bakery");
        pieter = client("Pieter", "van der Merwe", "Karoo Solar (Pty) Ltd");
        const qint64 aisha = client("Aisha", "Patel", "Patel Pharmacy");
        // 21 invoices: more than the first page the figures once came from
        for (int i = 0; i < 12; ++i) {
            const qint64 id = invoice(i % 2 ? thandi : aisha, "sent", -20 - i, 10,
                                      lines({{"Website maintenance", "1", "1500.00"}}));
            server.call("POST", QStringLiteral("%1/%2/record-payment").arg(base).arg(id),
                        {{"amount", "1725.00"}, {"payment_date", day(0)}, {"payment_method", "eft"}}, token);
        }
        for (int i = 0; i < 5; ++i)
            invoice(pieter, "sent", -3, 27,
                    lines({{"Solar panel installation", "4", "3250.00"}, {"Inverter", "1", "8999.99"}}));
        for (int i = 0; i < 2; ++i)
            invoice(thandi, "pending", -45, -15, lines({{"Catering for 40 guests", "40", "185.50"}}));
        invoice(aisha, "draft", 0, 7, lines({{"Stock take", "8", "450.00"}}));
        invoice(pieter, "draft", -40, -10, lines({{"Site visit", "1", "950.00"}}));
    }

    void listShowsFiguresOverEveryInvoice() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/billing");
        QVERIFY(app.waitSettled());
        auto* list = screen<InvoiceListScreen>(app);
        QVERIFY(list);
        QVERIFY(waitFor([&] { return list->figure("Total Revenue") != "…"; }));
        const QJsonObject figures = server.call("GET", base + "/summary", {}, token)
                                        .body.value("data")
                                        .toObject()
                                        .value("figures")
                                        .toObject();
        QCOMPARE(list->figure("Total Revenue"),
                 Money::fromJsonOrZero(figures.value("total_revenue")).display());
        QCOMPARE(list->figure("Total Revenue"),
                 QStringLiteral("R\u00a020\u00a0700,00")); // twelve paid, not the first page's
        QCOMPARE(list->figure("Overdue"), Money::fromJsonOrZero(figures.value("overdue")).display());
        QCOMPARE(list->rows().size(), 8);
        QCOMPARE(list->total(), 21);
        QCOMPARE(list->findChild<QLabel*>("invoiceShowing")->text(), "Showing 1-8 of 21 invoices");

        // filters reach the service
        list->findChild<QComboBox*>("invoiceStatusFilter")->setCurrentIndex(5); // Overdue
        QVERIFY(waitFor([&] { return list->total() == 2; })); // the late draft is owed by nobody
        for (const QJsonValue& v : list->rows())
            QCOMPARE(invoice_rules::shownStatus(v.toObject()), "overdue");
        list->findChild<QComboBox*>("invoiceStatusFilter")->setCurrentIndex(0);
        list->findChild<QLineEdit*>("invoiceSearch")->setText("karoo solar");
        QVERIFY(waitFor([&] { return list->total() == 6; }));
        QCOMPARE(list->filters().queryItemValue("search"), "karoo solar");
        list->findChild<QLineEdit*>("invoiceSearch")->setText("nobody at all");
        QVERIFY(waitFor([&] { return list->total() == 0; }));
        QVERIFY(list->findChild<QLabel*>("invoiceShowing")->text().startsWith("Showing 0-0"));
    }

    // The service gone between two pages: the list shows the error with
    // "Retry", not an empty table over "Showing 0-0 of 0 invoices".
    void aFailedPageShowsRetry() {
        ServerFixture own;
        QVERIFY(own.start());
        const QJsonObject owner = own.registerUser("gone@example.co.za", "Str0ng!pass", "Sipho", "Nkosi");
        AppHarness app(own.baseUrl());
        app.storeSession(owner);
        app.open("/billing");
        QVERIFY(app.waitSettled());
        auto* list = screen<InvoiceListScreen>(app);
        QCOMPARE(list->findChild<QLabel*>("invoiceShowing")->text(), "Showing 0-0 of 0 invoices");
        own.stop();
        list->list()->reload();
        QVERIFY(waitFor([&] { return list->list()->hasFailed(); }));
        QVERIFY(list->list()->state()->isError());
        QVERIFY(!list->list()->state()->message().isEmpty());
        QCOMPARE(list->findChild<QLabel*>("invoiceShowing")->text(), QString());
    }

    void deleteNeedsTheWord() {
        const qint64 doomed = invoice(thandi, "draft", 0, 7, lines({{"Mistake", "1", "1"}}), "DEL-1");
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/billing");
        QVERIFY(app.waitSettled());
        auto* list = screen<InvoiceListScreen>(app);
        auto* dialog = qobject_cast<InvoiceDeleteDialog*>(
            list->askDelete({{"id", doomed}, {"invoice_number", "DEL-1"}}));
        dialog->field()->setText("deleted");
        QVERIFY(!dialog->deleteButton()->isEnabled());
        dialog->field()->setText("  DELETE ");
        QVERIFY(dialog->deleteButton()->isEnabled());
        dialog->deleteButton()->click();
        QVERIFY(waitFor([&] { return list->banners()->success() == "Invoice deleted successfully"; }));
        QCOMPARE(server.call("GET", QStringLiteral("%1/%2").arg(base).arg(doomed), {}, token).status, 404);
    }

    // "Banking Details" from the list: the account the documents print, a refusal beside its field.
    void bankingDetailsFromTheList() {
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open("/billing");
        QVERIFY(app.waitSettled());
        auto* list = screen<InvoiceListScreen>(app);
        list->findChild<QPushButton*>("bankingDetails")->click();
        auto* dialog = list->findChild<BankingDetailsDialog*>();
        QVERIFY(dialog);
        QVERIFY(waitFor([&] { return !dialog->isBusy(); }));
        dialog->setField("bank_name", "Capitec");
        dialog->setField("account_number", "1234 abc");
        dialog->submit();
        QVERIFY(waitFor([&] { return !dialog->fieldError("account_number").isEmpty(); }));
        dialog->setField("account_number", "1234 5678 90");
        dialog->setField("branch_code", "470010");
        dialog->setField("account_type", "Savings");
        save(dialog, "banking-details");
        dialog->submit();
        QVERIFY(waitFor([&] { return list->banners()->success() == "Banking details saved"; }));
        const QJsonObject stored =
            server.call("GET", QString("/portfolios/%1/banking-details").arg(pid), {}, token)
                .body.value("data")
                .toObject()
                .value("banking_details")
                .toObject();
        QCOMPARE(stored.value("account_number").toString(), "1234 5678 90");
        QCOMPARE(stored.value("account_type").toString(), "Savings");
    }

    void editAnInvoice() {
        const qint64 id = invoice(pieter, "draft", 0, 7,
                                  lines({{"Panels", "2", "100.00"}, {"Cabling", "1", "50.00"}}), "EDIT-7");
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open(QStringLiteral("/invoice/%1").arg(id));
        QVERIFY(app.waitSettled());
        auto* detail = screen<InvoiceDetailScreen>(app);
        QVERIFY(!detail->findChild<QPushButton*>("sendInvoice")->isEnabled()); // "Draft - Cannot Send"
        detail->startEditing();
        LineItemEditor* items = detail->items();
        QCOMPARE(items->count(), 2);
        items->row(0).quantity->setText("1");
        items->row(0).unitPrice->setText("0,125"); // kept to four decimals, the line half-up
        QCOMPARE(items->row(0).total->text(), QStringLiteral("R\u00a00,13"));
        for (const char* unreadable : {"abc", "1,2,3", "15%%"}) {
            items->row(0).unitPrice->setText(unreadable);
            QVERIFY(!items->readable());
            QVERIFY(items->row(0).unitPrice->property("invalid").toBool());
            QVERIFY(!items->row(0).priceError->isHidden()); // the error under the line
        }
        items->row(0).unitPrice->setText("10,125");
        QVERIFY(items->readable());
        items->row(0).quantity->setText("2");
        QCOMPARE(items->row(0).total->text(), QStringLiteral("R\u00a020,25"));
        items->row(0).quantity->setText("10.125");
        items->row(0).unitPrice->setText("2");
        QCOMPARE(items->row(0).total->text(), QStringLiteral("R\u00a020,25"));
        items->addLine();
        items->row(2).description->setText("Labour");
        items->row(2).quantity->setText("3");
        items->row(2).unitPrice->setText("1 200,00");
        // A rate or discount that cannot be read is refused under its field and holds the save.
        auto* totals = detail->findChild<InvoiceTotalsCard*>();
        for (const char* unreadable : {"15%%", "abc", "120"}) {
            detail->taxRateField()->setText(unreadable);
            QVERIFY(!totals->fieldError("tax_rate").isEmpty());
        }
        detail->save();
        QVERIFY(detail->editing());
        QVERIFY(!detail->banners()->error().isEmpty());
        detail->taxRateField()->setText("15 %");
        QVERIFY(totals->fieldError("tax_rate").isEmpty());
        detail->discountField()->setText("R 100,00");
        detail->statusField()->setCurrentIndex(detail->statusField()->findData("sent"));
        QCOMPARE(detail->totalText("Subtotal"), QStringLiteral("R\u00a03\u00a0670,25"));
        QCOMPARE(detail->totalText("Tax"), QStringLiteral("R\u00a0535,54"));
        QCOMPARE(detail->totalText("Total"), QStringLiteral("R\u00a04\u00a0105,79"));
        detail->save();
        QVERIFY(waitFor([&] { return !detail->editing(); }));
        QCOMPARE(detail->banners()->success(), "Invoice updated successfully");
        const QJsonObject stored = server.call("GET", QStringLiteral("%1/%2").arg(base).arg(id), {}, token)
                                       .body.value("data")
                                       .toObject()
                                       .value("invoice")
                                       .toObject();
        QCOMPARE(stored.value("total_amount").toString(), "4105.79");
        QCOMPARE(stored.value("status").toString(), "sent");
        QCOMPARE(stored.value("items").toArray().last().toObject().value("description").toString(), "Labour");
        QVERIFY(detail->findChild<QPushButton*>("sendInvoice")->isEnabled());
    }

    void partPaymentThenTheRestAndCredit() {
        const qint64 id =
            invoice(thandi, "sent", 0, 14, lines({{"Wedding cake", "1", "2000.00"}}), "PAY-3"); // 2300.00
        server.call("POST", QStringLiteral("/portfolios/%1/clients/%2/credits/add").arg(pid).arg(thandi),
                    {{"amount", 100}}, token);
        AppHarness app(server.baseUrl());
        app.storeSession(payload);
        app.open(QStringLiteral("/invoice/%1").arg(id));
        QVERIFY(app.waitSettled());
        auto* detail = screen<InvoiceDetailScreen>(app);
        InvoicePaymentsCard* card = detail->payments();
        QVERIFY(waitFor([&] { return card->availableCredit() != "—"; }));
        card->creditAmount()->setText("150");
        card->applyButton()->click();
        QVERIFY(waitFor([&] { return !card->creditError().isEmpty(); }));
        QVERIFY2(card->creditError().contains("available credit"), qPrintable(card->creditError()));
        QCOMPARE(card->creditAmount()->text(), "150"); // left for another try

        card->paymentAmount()->setText("1 000,00");
        card->recordButton()->click();
        QVERIFY(waitFor([&] { return detail->invoice().value("balance_due").toString() == "1300.00"; }));
        card = detail->payments();
        card->paymentAmount()->setText("1300");
        card->recordButton()->click();
        QVERIFY(waitFor([&] { return detail->invoice().value("status").toString() == "paid"; }));
        QVERIFY(waitFor([&] { return detail->findChild<QWidget*>("paymentReceived") != nullptr; }));
    }

    // R 5 000 of R 10 064,23 in: every screen reads paid, balance due and the state by one rule.
    void aPartPaidInvoiceReadsAlikeEverywhere() {
        ServerFixture own;
        QVERIFY(own.start());
        const QJsonObject owner = own.registerUser("part@example.co.za");
        const QString t = tokenOf(owner);
        const qint64 p = owner.value("portfolio").toObject().value("id").toInteger();
        const qint64 c = addClient(own, t, p, "Lwazi", "Ndlovu", "Ndlovu Plumbing");
        const QString invoices = QStringLiteral("/portfolios/%1/invoices").arg(p);
        const qint64 id = own.call("POST", invoices,
                                   {{"client_id", c},
                                    {"status", "sent"},
                                    {"issue_date", day(0)},
                                    {"due_date", day(14)},
                                    {"tax_rate", 0},
                                    {"items", lines({{"Geyser and labour", "1", "10064.23"}})}},
                                   t)
                              .body.value("data")
                              .toObject()
                              .value("invoice")
                              .toObject()
                              .value("id")
                              .toInteger();
        QCOMPARE(own.call("POST", QStringLiteral("%1/%2/record-payment").arg(invoices).arg(id),
                          {{"amount", "5000"}, {"payment_date", day(0)}, {"payment_method", "eft"}}, t)
                     .status,
                 200);
        // "Paid" by hand while R 5 064,23 is owed is refused.
        QCOMPARE(
            own.call("PATCH", QStringLiteral("%1/%2").arg(invoices).arg(id), {{"status", "paid"}}, t).status,
            422);
        const QString balance = Money::fromCents(506423).display(), paid = Money::fromCents(500000).display();

        AppHarness app(own.baseUrl());
        app.storeSession(owner);
        app.open("/billing");
        QVERIFY(app.waitSettled());
        auto* list = screen<InvoiceListScreen>(app);
        QVERIFY(waitFor([&] { return list->rows().size() == 1 && list->figure("Outstanding") != "…"; }));
        QCOMPARE(list->figure("Outstanding"), balance);
        QCOMPARE(list->figure("Paid Amount"), paid);
        QCOMPARE(list->figure("Total Revenue"), paid);
        QCOMPARE(list->figure("Overdue"), Money().display());
        const QAbstractItemModel* rows = list->findChild<QTableView*>()->model();
        QStringList shown;
        for (int col = 0; col < rows->columnCount(); ++col)
            shown << rows->index(0, col).data().toString();
        QVERIFY2(shown.contains("Part-paid") && shown.contains(balance), qPrintable(shown.join(" | ")));

        app.open(QStringLiteral("/invoice/%1").arg(id));
        QVERIFY(app.waitSettled());
        auto* detail = screen<InvoiceDetailScreen>(app);
        QVERIFY(waitFor([&] { return detail->findChild<QLabel*>("balanceDue") != nullptr; }));
        QCOMPARE(detail->findChild<QLabel*>("balanceDue")->text(), balance);
        QCOMPARE(detail->findChild<QLabel*>("amountPaid")->text(), paid);
        QVERIFY(detail->statusField() == nullptr || detail->statusField()->findData("paid") < 0);
        QStringList labels; // the information card names the state as the badge does, never "sent"
        for (const QLabel* l : detail->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY2(!labels.contains("sent") && labels.count("Part-paid") >= 2, qPrintable(labels.join(" | ")));
        // its transactions write the amount as money is written everywhere
        auto* transactions = detail->findChild<QTableWidget*>("transactionsTable");
        QVERIFY(waitFor([&] { return transactions && transactions->rowCount() == 1; }));
        QCOMPARE(transactions->item(0, 4)->text(), paid);

        // The dashboard and the client's figures come to the same.
        const QJsonObject money =
            own.call("GET", QStringLiteral("/portfolios/%1/dashboard/overview").arg(p), {}, t)
                .body.value("data")
                .toObject()
                .value("financials")
                .toObject();
        QCOMPARE(money.value("outstanding_total").toString(), "5064.23");
        QCOMPARE(money.value("paid_total").toString(), "5000.00");
        QCOMPARE(money.value("overdue_amount").toString(), "0.00");
        const QJsonObject client = own.call("GET", QStringLiteral("/portfolios/%1/clients").arg(p), {}, t)
                                       .body.value("data")
                                       .toObject()
                                       .value("clients")
                                       .toArray()
                                       .first()
                                       .toObject();
        QCOMPARE(client.value("outstanding").toString(), "5064.23");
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
        AppWindow& w = app.open("/billing");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* list = screen<InvoiceListScreen>(app);
        QVERIFY(waitFor([&] { return list->figure("Total Revenue") != "…"; }));
        save(&w, "invoice-list-" + theme);
        w.resize(900, 768);
        save(&w, "invoice-list-narrow-" + theme);
        w.resize(1366, 768);
        QDialog* del = list->askDelete(list->rows().first().toObject());
        save(del, "invoice-delete-dialog-" + theme);
        del->reject();
        w.context().router->navigate(
            QStringLiteral("/invoice/%1").arg(list->rows().first().toObject().value("id").toInteger()));
        QVERIFY(app.waitSettled());
        auto* detail = screen<InvoiceDetailScreen>(app);
        QVERIFY(waitFor([&] { return !detail->invoice().isEmpty(); }));
        save(&w, "invoice-detail-" + theme);
        detail->startEditing();
        save(&w, "invoice-edit-" + theme);
        w.resize(900, 768);
        save(&w, "invoice-edit-narrow-" + theme);
    }
};

QTEST_MAIN(InvoiceScreensTest)
#include "test_invoice_screens.moc"
