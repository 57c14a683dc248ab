// One set of books over real HTTP: a month of invoices, part-payments, client credit, a credit
// note, an online payment through a stand-in PayFast and a payroll run post to the ledger, and
// the ledger agrees with the invoices and payslips to the cent. Posted entries change only
// through their documents; locked periods refuse documents; switching posting on for a
// portfolio posts its history once.
#include "../payments/PayFastStandIn.h"
#include "Money.h"
#include "RawHttp.h"
#include "ServerFixture.h"

#include <QDate>
#include <QJsonArray>
#include <QtTest>

namespace {
const QString kMerchantId = "10000100", kMerchantKey = "46f0cd694581a", kPassphrase = "jt7NOE43FZPn";
qint64 cents(const QJsonValue& v) {
    return Money::fromJsonOrZero(v).cents();
}
QJsonObject data(const ServerFixture::Answer& a) {
    return a.body.value("data").toObject();
}
} // namespace

class LedgerPostingServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PayFastStandIn payfast;
    struct Book {
        QString token;
        qint64 pid = 0;
        qint64 client = 0;
    };
    Book shop;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString month = QDate::currentDate().addMonths(-1).toString("yyyy-MM-");

    ServerFixture::Answer call(const Book& b, const QString& method, const QString& tail,
                               const QJsonObject& body = {}) {
        return server.call(method, QStringLiteral("/portfolios/%1%2").arg(b.pid).arg(tail), body, b.token);
    }
    Book signUp(const QString& email) {
        const QJsonObject o = server.registerUser(email);
        Book b{o.value("tokens").toObject().value("access_token").toString(),
               o.value("portfolio").toObject().value("id").toInteger(), 0};
        b.client = data(call(b, "POST", "/clients",
                             {{"first_name", "Thandi"},
                              {"last_name", "Mthembu"},
                              {"email", "thandi@mthembu-plumbing.co.za"},
                              {"company", "Mthembu Plumbing (Pty) Ltd"},
                              {"address", "14 Bree Street"},
                              {"city", "Cape Town"},
                              {"state", "Western Cape"},
                              {"zip_code", "8001"}}))
                       .value("client")
                       .toObject()
                       .value("id")
                       .toInteger();
        return b;
    }
    // lines: description → unit price (quantity 1); VAT 15 %.
    ServerFixture::Answer invoice(const Book& b, const QString& date,
                                  const QList<QPair<QString, QString>>& lines,
                                  const QString& status = "sent") {
        QJsonArray items;
        for (const auto& [description, price] : lines)
            items.append(QJsonObject{{"description", description}, {"quantity", 1}, {"unit_price", price}});
        return call(b, "POST", "/invoices",
                    {{"client_id", b.client},
                     {"status", status},
                     {"tax_rate", 15},
                     {"issue_date", date},
                     {"due_date", date},
                     {"items", items}});
    }
    qint64 newInvoice(const Book& b, const QString& date, const QList<QPair<QString, QString>>& lines,
                      const QString& status = "sent") {
        const auto a = invoice(b, date, lines, status);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("invoice").toObject().value("id").toInteger();
    }
    int pay(const Book& b, qint64 iid, const QString& amount, const QString& date) {
        return call(b, "POST", QStringLiteral("/invoices/%1/record-payment").arg(iid),
                    {{"amount", amount}, {"payment_date", date}, {"payment_method", "eft"}})
            .status;
    }
    // Account name → balance as it is normally read: debits less credits for assets and costs,
    // credits less debits for liabilities, equity and revenue.
    QHash<QString, qint64> balances(const Book& b) {
        QHash<QString, qint64> out;
        for (const QJsonValue& v :
             data(call(b, "GET", "/bookkeeping/accounts")).value("accounts").toArray()) {
            const QJsonObject a = v.toObject();
            const QString type = a.value("account_type").toString();
            const bool creditSide = type == "liability" || type == "equity" || type == "revenue";
            out.insert(a.value("account_name").toString(),
                       cents(a.value("current_balance")) * (creditSide ? -1 : 1));
        }
        return out;
    }
    QJsonArray entries(const Book& b) {
        return data(call(b, "GET", "/bookkeeping/journal-entries?per_page=all")).value("entries").toArray();
    }
    QJsonObject postedFrom(const Book& b, const QString& type, qint64 id, const QString& kind = "issue") {
        for (const QJsonValue& v : entries(b))
            if (v.toObject().value("source_type") == type && v.toObject().value("posting_kind") == kind &&
                v.toObject().value("source_id") == QString::number(id))
                return v.toObject();
        return {};
    }
    // Pays an invoice online: a session for what is owed, and PayFast's signed notification.
    // Pays an invoice online, and answers PayFast's notification for a refund of part of it.
    PayFastStandIn::Fields payOnline(const Book& b, qint64 iid, const QString& refund) {
        const QJsonObject s = data(call(b, "POST", QStringLiteral("/invoices/%1/payment-session").arg(iid)));
        PayFastStandIn::Fields fields = PayFastStandIn::notification(s.value("fields").toObject());
        [&] {
            QCOMPARE(payfast.notify(server.baseUrl(), PayFastStandIn::signedBody(fields, kPassphrase)).status,
                     200);
        }();
        for (auto& f : fields) {
            if (f.first == "payment_status") f.second = "REFUNDED";
            if (f.first == "amount_gross") f.second = "-" + refund;
        }
        return fields;
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        payfast.script("/eng/query/validate", {{200, "VALID"}});
        server.setEnv("NORVY_PAYFAST_URL", payfast.url());
        server.setEnv("NORVY_PAYFAST_SOURCES", "127.0.0.1");
        QVERIFY(server.start());
        shop = signUp("accounts@mthembu-plumbing.co.za");
        QCOMPARE(call(shop, "POST", "/payment-gateways",
                      {{"gateway_type", "payfast"},
                       {"gateway_name", "Mthembu PayFast"},
                       {"merchant_id", kMerchantId},
                       {"merchant_key", kMerchantKey},
                       {"passphrase", kPassphrase},
                       {"test_mode", true},
                       {"is_default", true},
                       {"is_active", true}})
                     .status,
                 201);
    }

    void aMonthOfDocumentsKeepsOneSetOfBooks() {
        const Book& b = shop;
        // Invoices: two lines, one line, one paid online, a draft that posts nothing.
        const qint64 geyser =
            newInvoice(b, month + "03", {{"Geyser installation", "8500.00"}, {"Call-out fee", "650.00"}});
        const qint64 leak = newInvoice(b, month + "10", {{"Leak repair", "4200.00"}});
        const qint64 online = newInvoice(b, today, {{"Drain unblocking", "1000.00"}});
        newInvoice(b, month + "20", {{"Bathroom quote work", "3000.00"}}, "draft");
        QVERIFY(geyser && leak && online);
        // Part-payments, client credit held and applied, an online payment.
        QCOMPARE(pay(b, geyser, "5000.00", month + "12"), 200);
        QCOMPARE(pay(b, geyser, "2 000,00", month + "18"), 200);
        QCOMPARE(
            call(b, "POST", QStringLiteral("/clients/%1/credits/add").arg(b.client), {{"amount", "1500.00"}})
                .status,
            200);
        QCOMPARE(call(b, "POST", QStringLiteral("/invoices/%1/apply-credit").arg(leak),
                      {{"amount", "1200.00"}, {"payment_date", month + "15"}})
                     .status,
                 200);
        const auto refund = payOnline(b, online, "150.00");
        // A payroll run: processed, approved and paid.
        QCOMPARE(call(b, "PUT", "/payroll/statutory-settings", {{"sdl_registered", true}}).status, 200);
        for (const auto& [code, name, salary] :
             {std::tuple{"EMP-001", "Dlamini", 17500}, std::tuple{"EMP-002", "Nkosi", 32000}})
            QCOMPARE(call(b, "POST", "/employees",
                          {{"employee_id", code},
                           {"first_name", "Sipho"},
                           {"last_name", name},
                           {"email", QString(name).toLower() + "@mthembu-plumbing.co.za"},
                           {"phone", "+27821234567"},
                           {"position", "Plumber"},
                           {"department", "Operations"},
                           {"hire_date", "2025-03-01"},
                           {"date_of_birth", "1986-05-04"},
                           {"salary", salary}})
                         .status,
                     201);
        const QDate start = QDate::fromString(month + "01", Qt::ISODate);
        const qint64 run =
            data(call(b, "POST", "/payroll/runs",
                      {{"pay_period_start", start.toString(Qt::ISODate)},
                       {"pay_period_end", start.addMonths(1).addDays(-1).toString(Qt::ISODate)},
                       {"payment_date", month + "25"}}))
                .value("run")
                .toObject()
                .value("id")
                .toInteger();
        QVERIFY(run > 0);
        const QString runPath = QStringLiteral("/payroll/runs/%1/").arg(run);
        QCOMPARE(call(b, "POST", runPath + "process", {{"send_emails", false}}).status, 200);
        QCOMPARE(call(b, "POST", runPath + "approve").status, 200);
        const QHash<QString, qint64> approved = balances(b);
        // R 150,00 of the online payment refunded: the clearing account pays it back, the invoice owes it.
        QCOMPARE(payfast.notify(server.baseUrl(), PayFastStandIn::signedBody(refund, kPassphrase)).status,
                 200);
        QCOMPARE(call(b, "POST", runPath + "paid", {{"payment_date", month + "25"}}).status, 200);
        // A credit note of R 5 750,00 on the geyser invoice: R 3 522,50 still owed there comes off it,
        // the rest is kept as the client's credit.
        QCOMPARE(call(b, "POST", QStringLiteral("/invoices/%1/credit-notes").arg(geyser),
                      {{"reason", "Geyser element returned"}, {"amount", "5750.00"}})
                     .status,
                 201);
        const qint64 noteNet = 500000, noteVat = 75000, noteKept = 575000 - 352250;

        // The trial balance balances.
        const QJsonObject trial = data(call(b, "GET", "/bookkeeping/trial-balance?as_of_date=" + today));
        QVERIFY2(trial.value("is_balanced").toBool(), qPrintable(QJsonDocument(trial).toJson()));
        // Debtors are the invoices' balances due, VAT output their VAT less the credit note's.
        qint64 due = 0, vat = 0, sales = 0;
        for (const QJsonValue& v : data(call(b, "GET", "/invoices?limit=100")).value("invoices").toArray()) {
            const QJsonObject inv = v.toObject();
            if (inv.value("status") == "draft") continue;
            due += cents(inv.value("balance_due"));
            vat += cents(inv.value("tax_amount"));
            sales += cents(inv.value("total_amount")) - cents(inv.value("tax_amount"));
        }
        const QHash<QString, qint64> books = balances(b);
        QCOMPARE(due,
                 915000 + 137250 + 420000 + 63000 - 700000 - 120000 + 15000 - 352250); // online: the refund
        QCOMPARE(books.value("Accounts Receivable"), due);
        QCOMPARE(books.value("VAT Output"), vat - noteVat);
        QCOMPARE(books.value("Sales Revenue"), sales - noteNet);
        QCOMPARE(books.value("PayFast Clearing"), 115000 - 15000);
        // The VAT return reads the same output tax: the invoices' less the credit note's.
        const QJsonObject vat201 =
            data(call(b, "GET", "/tax/report?start_date=" + month + "01&end_date=" + today))
                .value("vat201")
                .toObject();
        QCOMPARE(cents(vat201.value("boxes").toObject().value("13")), vat - noteVat);
        // Client credit: held less applied, plus the credit note kept as credit.
        QCOMPARE(books.value("Client Credit"), 150000 - 120000 + noteKept);
        // PAYE, UIF and SDL are the payslips' totals; net pay was accrued on approval and paid out.
        qint64 paye = 0, uif = 0, sdl = 0, net = 0;
        for (const QJsonValue& v :
             data(call(b, "GET", QStringLiteral("/payslips?run_id=%1&limit=100").arg(run)))
                 .value("items")
                 .toArray()) {
            const QJsonObject slip =
                data(call(b, "GET", QStringLiteral("/payslips/%1").arg(v.toObject().value("id").toInteger())))
                    .value("payslip")
                    .toObject();
            paye += cents(slip.value("tax_deduction"));
            uif += cents(slip.value("uif_deduction")) + cents(slip.value("uif_employer"));
            sdl += cents(slip.value("sdl"));
            net += cents(slip.value("net_salary"));
        }
        QVERIFY(paye > 0 && uif > 0 && sdl > 0 && net > 0);
        QCOMPARE(books.value("PAYE Payable"), paye);
        QCOMPARE(books.value("UIF Payable"), uif);
        QCOMPARE(books.value("SDL Payable"), sdl);
        QCOMPARE(approved.value("Salaries Payable"), net);
        QCOMPARE(books.value("Salaries Payable"), 0);
        QCOMPARE(books.value("Bank Account"), 500000 + 200000 + 150000 - net);

        // Bank statement lines the documents already recorded: by amount within a few days, each
        // posting once; credit applied to an invoice never passed the bank.
        const QList<std::tuple<QString, QString, bool>> statement = {
            {month + "13", "5000.00", true},  {month + "14", "5000.00", false},
            {month + "18", "2000.00", true},  {month + "25", Money::fromCents(-net).plain(), true},
            {today, "1150.00", true},         {month + "15", "1200.00", false},
            {month + "18", "1999.99", false}, {month + "01", "2000.00", false}};
        QJsonArray lines;
        for (const auto& [date, amount, recorded] : statement)
            lines.append(QJsonObject{{"date", date}, {"amount", amount}});
        const auto matched = call(b, "POST", "/bookkeeping/posting/statement-matches", {{"lines", lines}});
        QCOMPARE(matched.status, 200);
        for (int i = 0; i < statement.size(); ++i)
            QVERIFY2(
                data(matched).value("lines").toArray().at(i).toObject().value("already_recorded").toBool() ==
                    std::get<2>(statement.at(i)),
                qPrintable(QString::number(i)));
        QCOMPARE(call(b, "POST", "/bookkeeping/posting/statement-matches",
                      {{"lines", QJsonArray{QJsonObject{{"date", "someday"}, {"amount", "1"}}}}})
                     .body.value("errors")
                     .toObject()
                     .keys(),
                 QStringList{"lines.0.date"});
        QCOMPARE(call(b, "POST", "/bookkeeping/posting/statement-matches", {{"lines", "none"}})
                     .body.value("errors")
                     .toObject()
                     .keys(),
                 QStringList{"lines"});

        // A posted entry opens its document and changes only through it.
        const QJsonObject posted = postedFrom(b, "invoice", geyser);
        QCOMPARE(posted.value("posting_kind").toString(), "issue");
        const QString entryPath =
            QStringLiteral("/bookkeeping/transactions/%1").arg(posted.value("id").toInteger());
        const auto edit = call(b, "PATCH", entryPath, {{"description", "Moved by hand"}});
        QCOMPARE(edit.status, 409);
        QVERIFY(edit.body.value("message").toString().contains("invoice"));
        QCOMPARE(call(b, "DELETE", entryPath).status, 409);
        QCOMPARE(postedFrom(b, "invoice", geyser).value("description").toString(),
                 posted.value("description").toString());
        // An issued invoice sent to the wrong client is credited in full: debtors are as before.
        const qint64 mistake = newInvoice(b, month + "27", {{"Wrong client", "100.00"}});
        QVERIFY(!postedFrom(b, "invoice", mistake).isEmpty());
        QCOMPARE(call(b, "DELETE", QStringLiteral("/invoices/%1").arg(mistake)).status, 422);
        const auto whole = call(b, "POST", QStringLiteral("/invoices/%1/credit-notes").arg(mistake),
                                {{"reason", "Sent to the wrong client"}});
        QVERIFY2(whole.status == 201, whole.raw.constData());
        QCOMPARE(balances(b).value("Accounts Receivable"), due);
    }

    // Revenue of a service's lines goes to the account named for it; the rest to sales.
    void aServiceNamesItsRevenueAccount() {
        Book b = signUp("books@karoo-solar.co.za");
        const qint64 service =
            data(call(b, "POST", "/products",
                      {{"name", "Solar panel service"}, {"type", "service"}, {"price", "2000.00"}}))
                .value("product")
                .toObject()
                .value("id")
                .toInteger();
        QVERIFY(service > 0);
        const qint64 account = data(call(b, "POST", "/bookkeeping/accounts",
                                         {{"account_code", "4200"},
                                          {"account_name", "Maintenance Revenue"},
                                          {"account_type", "revenue"}}))
                                   .value("account")
                                   .toObject()
                                   .value("id")
                                   .toInteger();
        // The chart's own receivables account is used, not a second one.
        QCOMPARE(call(b, "POST", "/bookkeeping/accounts",
                      {{"account_code", "1200"},
                       {"account_name", "Accounts receivable"},
                       {"account_type", "asset"}})
                     .status,
                 201);
        const QString servicePath = QStringLiteral("/bookkeeping/posting/services/%1").arg(service);
        QCOMPARE(call(b, "PUT", servicePath, {{"account_id", account}}).status, 200);
        const auto created = call(b, "POST", "/invoices",
                                  {{"client_id", b.client},
                                   {"status", "sent"},
                                   {"tax_rate", 15},
                                   {"issue_date", today},
                                   {"items", QJsonArray{QJsonObject{{"description", "Panel service"},
                                                                    {"quantity", 1},
                                                                    {"unit_price", "2000.00"},
                                                                    {"service_id", service}},
                                                        QJsonObject{{"description", "Travel"},
                                                                    {"quantity", 1},
                                                                    {"unit_price", "333.33"}}}}});
        QCOMPARE(created.status, 201);
        const QHash<QString, qint64> books = balances(b);
        QCOMPARE(books.value("Maintenance Revenue"), 200000);
        QCOMPARE(books.value("Sales Revenue"), 33333);
        QCOMPARE(books.value("VAT Output"), 35000); // 15 % of 2 333,33, half-up
        QCOMPARE(books.value("Accounts receivable"), 268333);
        QVERIFY(!books.contains("Accounts Receivable"));
        // The first posting gave the chart every account the rules need, once.
        for (const char* name :
             {"VAT Input", "VAT Output", "PayFast Clearing", "Client Credit", "PAYE Payable", "UIF Payable",
              "SDL Payable", "Salaries Payable", "Bank Account"})
            QVERIFY2(books.contains(name), name);
        // Only a revenue account of this portfolio is taken.
        const qint64 bank =
            data(call(b, "POST", "/bookkeeping/accounts",
                      {{"account_code", "1000"}, {"account_name", "Cash"}, {"account_type", "asset"}}))
                .value("account")
                .toObject()
                .value("id")
                .toInteger();
        QCOMPARE(call(b, "PUT", servicePath, {{"account_id", bank}}).status, 422);
        QCOMPARE(server
                     .call("PUT", QStringLiteral("/portfolios/%1%2").arg(b.pid).arg(servicePath),
                           {{"account_id", account}}, shop.token)
                     .status,
                 404);
    }

    // A document dated in a locked period is refused with the reason, and nothing of it is kept.
    void aLockedPeriodRefusesItsDocuments() {
        Book b = signUp("books@cederberg-tours.co.za");
        const auto period = call(b, "POST", "/bookkeeping/financial-periods",
                                 {{"year", 2024}, {"start_date", "2024-03-01"}, {"end_date", "2025-02-28"}});
        QCOMPARE(period.status, 201);
        const qint64 periodId = data(period).value("period").toObject().value("id").toInteger();
        const qint64 open = newInvoice(b, "2024-06-01", {{"Tour", "900.00"}}, "draft");
        QCOMPARE(call(b, "PATCH", QStringLiteral("/bookkeeping/financial-periods/%1").arg(periodId),
                      {{"status", "locked"}})
                     .status,
                 200);
        const auto refused = invoice(b, "2024-06-02", {{"Tour", "900.00"}});
        QCOMPARE(refused.status, 422);
        QVERIFY(refused.body.value("message").toString().contains("locked"));
        // Issuing the draft dated in the locked year is refused too; it stays a draft.
        const auto issue = call(b, "PATCH", QStringLiteral("/invoices/%1").arg(open), {{"status", "sent"}});
        QCOMPARE(issue.status, 422);
        QCOMPARE(data(call(b, "GET", QStringLiteral("/invoices/%1").arg(open)))
                     .value("invoice")
                     .toObject()
                     .value("status"),
                 "draft");
        QCOMPARE(data(call(b, "GET", "/invoices")).value("invoices").toArray().size(), 1);
        QVERIFY(entries(b).isEmpty());
    }

    // A portfolio that kept its books apart switches posting on: what would be posted is shown
    // first, switching needs the confirmation, and the history is posted once however often it is
    // pressed.
    void switchingOnPostsTheHistoryOnce() {
        Book b = signUp("books@langa-catering.co.za");
        QCOMPARE(call(b, "GET", "/bookkeeping/posting").status, 200);
        QVERIFY(data(call(b, "GET", "/bookkeeping/posting"))
                    .value("setting")
                    .toObject()
                    .value("enabled")
                    .toBool());
        QCOMPARE(call(b, "PUT", "/bookkeeping/posting", {{"enabled", false}}).status, 200);
        const qint64 first = newInvoice(b, month + "05", {{"Wedding catering", "12000.00"}});
        newInvoice(b, month + "06", {{"Year-end function", "2500.00"}});
        QCOMPARE(pay(b, first, "6000.00", month + "09"), 200);
        // R 1 150,00 credited on the wedding: it comes off what is still owed there.
        QCOMPARE(call(b, "POST", QStringLiteral("/invoices/%1/credit-notes").arg(first),
                      {{"reason", "One course not served"}, {"amount", "1150.00"}})
                     .status,
                 201);
        const auto dollars = call(b, "POST", "/invoices",
                                  {{"client_id", b.client},
                                   {"status", "sent"},
                                   {"currency", "USD"},
                                   {"issue_date", month + "07"},
                                   {"items", QJsonArray{QJsonObject{{"description", "Tour group lunch"},
                                                                    {"quantity", 1},
                                                                    {"unit_price", "400.00"}}}}});
        QCOMPARE(dollars.status, 201);
        const qint64 dollarsId = data(dollars).value("invoice").toObject().value("id").toInteger();
        QVERIFY(entries(b).isEmpty());

        const auto preview = call(b, "GET", "/bookkeeping/posting/preview");
        QCOMPARE(preview.status, 200);
        QCOMPARE(data(preview).value("entries").toInt(), 4);
        QHash<QString, int> counts;
        for (const QJsonValue& v : data(preview).value("documents").toArray())
            counts.insert(v.toObject().value("kind").toString(), v.toObject().value("count").toInt());
        QCOMPARE(counts.value("invoice"), 2);
        QCOMPARE(counts.value("payment"), 1);
        QCOMPARE(counts.value("credit_note"), 1);
        // An invoice in another currency is left out, with the reason.
        const QJsonArray skipped = data(preview).value("skipped").toArray();
        QCOMPARE(skipped.size(), 1);
        QVERIFY(skipped.first().toObject().value("reason").toString().startsWith("In USD"));
        QVERIFY(entries(b).isEmpty()); // the preview posts nothing
        QVERIFY(!data(call(b, "GET", "/bookkeeping/posting"))
                     .value("setting")
                     .toObject()
                     .value("enabled")
                     .toBool());

        const auto unconfirmed = call(b, "PUT", "/bookkeeping/posting", {{"enabled", true}});
        QCOMPARE(unconfirmed.status, 422);
        QVERIFY(unconfirmed.body.value("errors").toObject().contains("confirm"));
        const auto on = call(b, "PUT", "/bookkeeping/posting", {{"enabled", true}, {"confirm", true}});
        QCOMPARE(on.status, 200);
        QCOMPARE(data(on).value("entries").toInt(), 4);
        QVERIFY(!data(on).value("setting").toObject().value("history_posted_at").toString().isEmpty());
        const auto again = call(b, "PUT", "/bookkeeping/posting", {{"enabled", true}, {"confirm", true}});
        QCOMPARE(again.status, 200);
        QCOMPARE(data(again).value("entries").toInt(), 0);
        QCOMPARE(entries(b).size(), 4);
        QCOMPARE(balances(b).value("Accounts Receivable"), 1200000 + 250000 + 217500 - 600000 - 115000);
        QCOMPARE(balances(b).value("VAT Output"), 217500 - 15000);
        // From now on documents post as they change.
        newInvoice(b, month + "20", {{"Birthday platters", "800.00"}});
        QCOMPARE(entries(b).size(), 5);
        QCOMPARE(call(b, "PATCH", QStringLiteral("/invoices/%1").arg(dollarsId), {{"notes", "Paid in cash"}})
                     .status,
                 200);
        QCOMPARE(entries(b).size(), 5); // the dollars stay out of the rand ledger
    }

    // Switched on from two windows at the same instant: both answer as a repeat would, the history
    // is posted once.
    void switchingOnTwiceAtOnce() {
        Book b = signUp("books@paarl-wines.co.za");
        QCOMPARE(call(b, "PUT", "/bookkeeping/posting", {{"enabled", false}}).status, 200);
        for (int i = 1; i <= 5; ++i)
            newInvoice(b, month + QStringLiteral("%1").arg(i, 2, 10, QChar('0')),
                       {{"Case of wine", "1200.00"}});
        const QByteArray on =
            raw_http::request("PUT", QStringLiteral("/v1/portfolios/%1/bookkeeping/posting").arg(b.pid),
                              {{"enabled", true}, {"confirm", true}}, b.token);
        const auto answers = raw_http::together(raw_http::portOf(server.baseUrl()), QList<QByteArray>(6, on));
        int posted = 0;
        for (const auto& a : answers) {
            QCOMPARE(a.status, 200);
            posted += a.body.value("data").toObject().value("entries").toInt();
        }
        QCOMPARE(posted, 5);
        QCOMPARE(entries(b).size(), 5);
    }

    void theSwitchIsTheAdminsAndThePortfoliosOwn() {
        Book other = signUp("books@knysna-boats.co.za");
        QCOMPARE(server
                     .call("GET", QStringLiteral("/portfolios/%1/bookkeeping/posting").arg(shop.pid), {},
                           other.token)
                     .status,
                 404);
        QCOMPARE(server
                     .call("PUT", QStringLiteral("/portfolios/%1/bookkeeping/posting").arg(shop.pid),
                           {{"enabled", false}}, other.token)
                     .status,
                 404);
        QCOMPARE(call(other, "PUT", "/bookkeeping/posting", {{"enabled", "maybe"}}).status, 422);
    }
};

QTEST_GUILESS_MAIN(LedgerPostingServiceTest)
#include "test_ledger_posting_service.moc"
