// Financial statements over real HTTP: a small business's year worked out by
// hand to the cent, and the statements' identities on random balanced ledgers.
#include "PdfFixture.h"
#include "ServerFixture.h"
#include "SmtpListener.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

namespace {
qint64 cents(const QJsonValue& v) {
    return qRound64(v.toDouble() * 100);
}
} // namespace

class StatementsServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    SmtpListener relay;
    struct Book {
        QString token;
        qint64 pid = 0;
        QHash<QString, qint64> ids;
    };
    Book shop, random;

    Book signUp(const QString& email) {
        const QJsonObject o = server.registerUser(email);
        return {o.value("tokens").toObject().value("access_token").toString(),
                o.value("portfolio").toObject().value("id").toInteger(),
                {}};
    }
    ServerFixture::Answer call(const Book& b, const QString& method, const QString& path,
                               const QJsonObject& body = {}) {
        return server.call(method, QStringLiteral("/portfolios/%1/bookkeeping").arg(b.pid) + path, body,
                           b.token);
    }
    QJsonObject get(const Book& b, const QString& path) {
        const auto a = call(b, "GET", path);
        [&] { QCOMPARE(a.status, 200); }();
        return a.body.value("data").toObject();
    }
    void open(Book& b, const QString& code, const QString& name, const QString& type) {
        add(b, name, {{"account_code", code}, {"account_name", name}, {"account_type", type}});
    }
    // Creates an account from the body and keeps its id under `key`.
    void add(Book& b, const QString& key, const QJsonObject& body) {
        b.ids.insert(key, call(b, "POST", "/accounts", body).record("account").value("id").toInteger());
    }
    // lines: account name → signed cents (debit positive)
    QJsonObject entry(const Book& b, const QString& date, const QString& description,
                      const QList<QPair<QString, qint64>>& lines) {
        QJsonArray entries;
        for (const auto& [name, amount] : lines)
            entries.append(QJsonObject{{"account_id", b.ids.value(name)},
                                       {"debit_amount", amount > 0 ? amount / 100.0 : 0},
                                       {"credit_amount", amount < 0 ? -amount / 100.0 : 0}});
        return {{"transaction_date", date}, {"description", description}, {"entries", entries}};
    }
    static qint64 amountOf(const QJsonObject& section, const QString& name) {
        for (const QJsonValue& v : section.value("accounts").toArray())
            if (v.toObject().value("account_name").toString() == name)
                return cents(v.toObject().value("amount"));
        return -1;
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(pdf.start("statements-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "statements-key");
        relay.configure(server);
        QVERIFY(server.start());
        shop = signUp("shop@example.co.za");
        const QList<std::tuple<QString, QString, QString>> chart = {
            {"1100", "Bank Account", "asset"},       {"1102", "Accounts Receivable", "asset"},
            {"1105", "Fixed Assets", "asset"},       {"1106", "Accumulated Depreciation", "asset"},
            {"2109", "VAT Payable", "liability"},    {"2110", "Payroll Liabilities", "liability"},
            {"2111", "Loans Payable", "liability"},  {"3112", "Owner Capital", "equity"},
            {"4114", "Sales Revenue", "revenue"},    {"5100", "Cost Of Goods Sold", "cost_of_sales"},
            {"6120", "Salaries Expense", "expense"}, {"6126", "Depreciation Expense", "expense"},
            {"6139", "Interest Expense", "expense"}};
        for (const auto& [code, name, type] : chart)
            open(shop, code, name, type);
        QCOMPARE(call(shop, "POST", "/financial-periods",
                      {{"year", 2025}, {"start_date", "2025-03-01"}, {"end_date", "2026-02-28"}})
                     .status,
                 201);
        // The year, 1 March 2025 to 28 February 2026 (amounts in cents):
        const QJsonArray year{
            entry(shop, "2025-03-01", "Owner's capital",
                  {{"Bank Account", 5000000}, {"Owner Capital", -5000000}}),
            entry(shop, "2025-03-05", "Loan from the bank",
                  {{"Bank Account", 10000000}, {"Loans Payable", -10000000}}),
            entry(shop, "2025-03-10", "Equipment with VAT",
                  {{"Fixed Assets", 6000000}, {"VAT Payable", 900000}, {"Bank Account", -6900000}}),
            entry(
                shop, "2025-04-15", "Sales on account with VAT",
                {{"Accounts Receivable", 11500000}, {"Sales Revenue", -10000000}, {"VAT Payable", -1500000}}),
            entry(shop, "2025-05-20", "Customer payment",
                  {{"Bank Account", 8050000}, {"Accounts Receivable", -8050000}}),
            entry(shop, "2025-06-01", "Stock sold, with VAT",
                  {{"Cost Of Goods Sold", 3600000}, {"VAT Payable", 540000}, {"Bank Account", -4140000}}),
            entry(shop, "2025-06-30", "Salaries, PAYE withheld",
                  {{"Salaries Expense", 2500000},
                   {"Bank Account", -2250000},
                   {"Payroll Liabilities", -250000}}),
            entry(shop, "2025-07-31", "Loan instalment",
                  {{"Loans Payable", 874950}, {"Interest Expense", 125050}, {"Bank Account", -1000000}}),
            entry(shop, "2026-02-28", "Depreciation, five years straight line",
                  {{"Depreciation Expense", 1200000}, {"Accumulated Depreciation", -1200000}}),
            // the next year
            entry(shop, "2026-03-15", "Cash sale with VAT",
                  {{"Bank Account", 230000}, {"Sales Revenue", -200000}, {"VAT Payable", -30000}})};
        QCOMPARE(call(shop, "POST", "/transactions/batch", {{"transactions", year}}).status, 201);
        random = signUp("random@example.co.za");
    }

    // Bank 50 000 + 100 000 − 69 000 + 80 500 − 41 400 − 22 500 − 10 000 = 87 600,00
    // Assets 87 600 + 34 500 + 60 000 − 12 000 = 170 100,00
    // Liabilities: loan 100 000 − 8 749,50 = 91 250,50; PAYE 2 500; VAT 15 000 − 9 000 − 5 400 = 600 → 94
    // 350,50 Profit: sales 100 000 − cost of sales 36 000 = 64 000 gross; − salaries 25 000 − interest 1
    // 250,50
    //         − depreciation 12 000 = 25 749,50.  94 350,50 + capital 50 000 + 25 749,50 = 170 100,00.
    void workedYear() {
        const QJsonObject bs = get(shop, "/balance-sheet?as_of_date=2026-02-28");
        QCOMPARE(bs.value("financial_year_start").toString(), QString("2025-03-01"));
        const QJsonObject assets = bs.value("assets").toObject(),
                          liabilities = bs.value("liabilities").toObject();
        QCOMPARE(amountOf(assets, "Bank Account"), 8760000);
        QCOMPARE(amountOf(assets, "Accumulated Depreciation"), -1200000);
        QCOMPARE(cents(assets.value("total")), 17010000);
        QCOMPARE(amountOf(liabilities, "Loans Payable"), 9125050);
        QCOMPARE(amountOf(liabilities, "VAT Payable"), 60000);
        QCOMPARE(cents(liabilities.value("total")), 9435050);
        QCOMPARE(cents(bs.value("equity").toObject().value("total")), 5000000);
        QCOMPARE(cents(bs.value("net_income")), 2574950);
        QCOMPARE(cents(bs.value("total_liabilities_and_equity")), 17010000);
        QVERIFY(bs.value("is_balanced").toBool());

        const QJsonObject pl = get(shop, "/profit-loss?start_date=2025-03-01&end_date=2026-02-28");
        QCOMPARE(cents(pl.value("revenue")), 10000000);
        QCOMPARE(cents(pl.value("cost_of_sales")), 3600000);
        QCOMPARE(cents(pl.value("gross_profit")), 6400000);
        QCOMPARE(cents(pl.value("expenses")), 3825050);
        QCOMPARE(cents(pl.value("net_income")), 2574950);
        const QJsonArray months = pl.value("months").toArray();
        QCOMPARE(months.size(), 12);
        QCOMPARE(months[0].toObject().value("month").toString(), QString("2025-03"));
        QCOMPARE(cents(months[0].toObject().value("net_income")), 0);
        QCOMPARE(cents(months[1].toObject().value("revenue").toObject().value("total")), 10000000);
        QCOMPARE(cents(months[3].toObject().value("cost_of_sales").toObject().value("total")), 3600000);
        QCOMPARE(cents(months[3].toObject().value("expenses").toObject().value("total")), 2500000);
        QCOMPARE(cents(months[11].toObject().value("net_income")), -1200000);
        // without dates: the financial year holding today, twelve months
        QCOMPARE(get(shop, "/profit-loss").value("months").toArray().size(), 12);

        const QJsonObject tb = get(shop, "/trial-balance?as_of_date=2026-02-28");
        const QJsonObject totals = tb.value("totals").toObject();
        QCOMPARE(cents(totals.value("total_debits")), 25635050);
        QCOMPARE(cents(totals.value("total_credits")), 25635050);
        QCOMPARE(cents(totals.value("difference")), 0);
        QCOMPARE(tb.value("accounts").toArray().size(), 13);
        // before anything was posted the trial balance is empty
        QCOMPARE(get(shop, "/trial-balance?as_of_date=2025-02-28").value("accounts").toArray().size(), 0);
    }

    // Each statement as a PDF with its figures in South African form, and e-mailed as an attachment.
    void statementsAsPdf() {
        const QList<std::tuple<QString, QString, QStringList>> cases = {
            {"/balance-sheet/pdf?as_of_date=2026-02-28",
             "balance-sheet",
             {"Balance Sheet", "R 170 100,00", "R 87 600,00", "Balanced"}},
            {"/trial-balance/pdf?as_of_date=2026-02-28",
             "trial-balance",
             {"Trial Balance", "R 256 350,50", "Loans Payable", "2111"}},
            {"/profit-loss/pdf?start_date=2025-03-01&end_date=2026-02-28&breakdown=monthly",
             "profit-loss",
             {"Profit & Loss", "R 25 749,50", "Mar 25", "Feb 26", "Gross Profit"}}};
        for (const auto& [path, name, texts] : cases) {
            const auto a = call(shop, "GET", path);
            QCOMPARE(a.status, 200);
            QVERIFY2(a.raw.startsWith("%PDF-"), qPrintable(path));
            const QString printed = PdfFixture::text(a.raw);
            for (const QString& t : texts)
                QVERIFY2(printed.contains(t), qPrintable(t + " missing from " + name + ":\n" + printed));
        }

        QCOMPARE(call(shop, "POST", "/trial-balance/email", {{"as_of_date", "2026-02-28"}}).status, 422);
        QCOMPARE(call(shop, "POST", "/trial-balance/email", {{"to_email", "not an address"}}).status, 422);
        const auto sent = call(
            shop, "POST", "/trial-balance/email",
            {{"to_email", "auditor@example.co.za"}, {"to_name", "Auditor"}, {"as_of_date", "2026-02-28"}});
        QCOMPARE(sent.status, 200);
        QTRY_COMPARE_WITH_TIMEOUT(relay.messages.size(), 1, 15000);
        const QList<SmtpListener::Part> parts = SmtpListener::parts(relay.messages.first());
        QCOMPARE(parts.size(), 2);
        QVERIFY(QString::fromUtf8(parts[0].content).contains("Dear Auditor"));
        QCOMPARE(parts[1].fileName, QStringLiteral("trial-balance_%1_2026-02-28.pdf").arg(shop.pid));
        QVERIFY(PdfFixture::text(parts[1].content).contains("R 256 350,50"));
    }

    // The next year opens with last year's profit in equity; the March profit is the change in it.
    void nextYearCarriesProfitForward() {
        const QJsonObject bs = get(shop, "/balance-sheet?as_of_date=2026-03-31");
        QCOMPARE(bs.value("financial_year_start").toString(), QString("2026-03-01"));
        QCOMPARE(amountOf(bs.value("equity").toObject(), "Retained earnings from earlier years"), 2574950);
        QCOMPARE(cents(bs.value("net_income")), 200000);
        QCOMPARE(cents(bs.value("assets").toObject().value("total")), 17240000);
        QVERIFY(bs.value("is_balanced").toBool());
        QCOMPARE(
            cents(get(shop, "/profit-loss?start_date=2026-03-01&end_date=2026-03-31").value("net_income")),
            200000);
    }

    // A VAT refund among the liabilities and an accumulated loss in equity are printed with their
    // sign, so each section's rows add up to its total; the trial balance of the second year
    // carries the first year's loss as opening retained earnings.
    void signedRowsAddUp() {
        Book loss = signUp("loss@example.co.za");
        for (const auto& [code, name, type] :
             QList<std::tuple<QString, QString, QString>>{{"1100", "Bank Account", "asset"},
                                                          {"2109", "VAT Payable", "liability"},
                                                          {"3112", "Owner Capital", "equity"},
                                                          {"4114", "Sales Revenue", "revenue"},
                                                          {"6118", "Rent Expense", "expense"}})
            open(loss, code, name, type);
        QCOMPARE(call(loss, "POST", "/financial-periods",
                      {{"start_date", "2025-03-01"}, {"end_date", "2026-02-28"}})
                     .status,
                 201);
        const QJsonArray rows{
            entry(loss, "2025-03-01", "Capital", {{"Bank Account", 2000000}, {"Owner Capital", -2000000}}),
            entry(loss, "2025-04-01", "Rent with VAT",
                  {{"Rent Expense", 2000000}, {"VAT Payable", 300000}, {"Bank Account", -2300000}}),
            entry(loss, "2025-05-01", "Sale with VAT",
                  {{"Bank Account", 1150000}, {"Sales Revenue", -1000000}, {"VAT Payable", -150000}})};
        QCOMPARE(call(loss, "POST", "/transactions/batch", {{"transactions", rows}}).status, 201);

        const QJsonObject bs = get(loss, "/balance-sheet?as_of_date=2026-03-31");
        QCOMPARE(amountOf(bs.value("liabilities").toObject(), "VAT Payable"), -150000);
        QCOMPARE(amountOf(bs.value("equity").toObject(), "Retained earnings from earlier years"), -1000000);
        QVERIFY(bs.value("is_balanced").toBool());
        const auto a = call(loss, "GET", "/balance-sheet/pdf?as_of_date=2026-03-31");
        QCOMPARE(a.status, 200);
        const QString printed = PdfFixture::text(a.raw);
        const auto shown = [&](const QString& label) {
            const QRegularExpression re(QRegularExpression::escape(label) + "\\s+(-?R [0-9 ]+,[0-9]{2})");
            return re.match(printed).captured(1);
        };
        QCOMPARE(shown("VAT Payable"), QString("-R 1 500,00"));
        QCOMPARE(shown("Total Liabilities"), QString("-R 1 500,00"));
        QCOMPARE(shown("Owner Capital"), QString("R 20 000,00"));
        QCOMPARE(shown("Retained earnings from earlier years"), QString("-R 10 000,00"));
        QCOMPARE(shown("Total Equity"), QString("R 10 000,00"));
        QCOMPARE(shown("Total Assets"), QString("R 8 500,00"));

        const auto trial = [&](const QString& date) {
            QHash<QString, qint64> out; // debit positive
            for (const QJsonValue& v :
                 get(loss, "/trial-balance?as_of_date=" + date).value("accounts").toArray())
                out.insert(v.toObject().value("account_name").toString(),
                           cents(v.toObject().value("debit_balance")) -
                               cents(v.toObject().value("credit_balance")));
            return out;
        };
        const auto firstYear = trial("2026-02-28");
        QCOMPARE(firstYear.value("Rent Expense"), 2000000);
        QVERIFY(!firstYear.contains("Retained earnings from earlier years"));
        const auto secondYear = trial("2026-03-31");
        QCOMPARE(secondYear, (QHash<QString, qint64>{{"Bank Account", 850000},
                                                     {"VAT Payable", 150000},
                                                     {"Owner Capital", -2000000},
                                                     {"Retained earnings from earlier years", 1000000}}));
    }

    void refusedDates() {
        QCOMPARE(call(shop, "GET", "/balance-sheet?as_of_date=2026-02-30").status, 422);
        QCOMPARE(call(shop, "GET", "/profit-loss?start_date=2026-03-01&end_date=2026-02-01").status, 422);
    }

    // Another business's member reaches none of the shop's statements, as figures, PDF or mail.
    void strangersSeeNothing() {
        const int mailed = relay.messages.size();
        const QList<QPair<QString, QString>> routes = {{"GET", "/trial-balance"},
                                                       {"GET", "/balance-sheet/pdf?as_of_date=2026-02-28"},
                                                       {"GET", "/profit-loss/pdf"},
                                                       {"POST", "/balance-sheet/email"}};
        for (const auto& [method, path] : routes)
            QCOMPARE(server
                         .call(method, QStringLiteral("/portfolios/%1/bookkeeping").arg(shop.pid) + path,
                               {{"to_email", "thief@example.com"}}, random.token)
                         .status,
                     404);
        QTest::qWait(300);
        QCOMPARE(relay.messages.size(), mailed);
    }

    // Random balanced ledgers: the trial balance balances, assets equal
    // liabilities plus equity plus the year's profit, and the profit over a
    // span is the change in retained earnings over it.
    void identitiesOnRandomLedgers() {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator rng(seed);
        const QStringList types = {"asset", "liability", "revenue", "cost_of_sales", "expense"};
        QStringList names;
        for (int i = 0; i < 15; ++i) {
            names << QStringLiteral("R%1").arg(i);
            open(random, QString::number(1000 + i), names.last(), types[i % types.size()]);
        }
        QJsonArray rows;
        for (int i = 0; i < 300; ++i) {
            QList<QPair<QString, qint64>> lines;
            qint64 sum = 0;
            const int n = 2 + rng.bounded(3);
            for (int k = 0; k < n - 1; ++k) {
                const qint64 amount = (rng.bounded(2) ? 1 : -1) * (1 + rng.bounded(5000000));
                lines.append({names[rng.bounded(names.size())], amount});
                sum += amount;
            }
            if (sum == 0) continue;
            lines.append({names[rng.bounded(names.size())], -sum});
            rows.append(entry(random, QDate(2024, 1, 1).addDays(rng.bounded(1000)).toString("yyyy-MM-dd"),
                              "Random", lines));
        }
        QCOMPARE(call(random, "POST", "/transactions/batch", {{"transactions", rows}}).status, 201);
        const auto retained = [&](const QString& date) {
            const QJsonObject bs = get(random, "/balance-sheet?as_of_date=" + date);
            return cents(bs.value("equity").toObject().value("total")) + cents(bs.value("net_income"));
        };
        for (int i = 0; i < 6; ++i) {
            const QDate d0 = QDate(2024, 1, 1).addDays(rng.bounded(1000)),
                        d1 = d0.addDays(1 + rng.bounded(400));
            const QString day = d1.toString("yyyy-MM-dd");
            const QJsonObject tb = get(random, "/trial-balance?as_of_date=" + day).value("totals").toObject();
            QCOMPARE(cents(tb.value("total_debits")), cents(tb.value("total_credits")));
            const QJsonObject bs = get(random, "/balance-sheet?as_of_date=" + day);
            QCOMPARE(cents(bs.value("assets").toObject().value("total")),
                     cents(bs.value("total_liabilities_and_equity")));
            QVERIFY(bs.value("is_balanced").toBool());
            const QJsonObject pl =
                get(random,
                    "/profit-loss?start_date=" + d0.addDays(1).toString("yyyy-MM-dd") + "&end_date=" + day);
            QCOMPARE(cents(pl.value("net_income")), retained(day) - retained(d0.toString("yyyy-MM-dd")));
        }
    }

    // The balance sheet keeps assets and liabilities within twelve months apart from the rest:
    // current ones first, each group with its total, the section's total unchanged.
    void currentAndNonCurrent() {
        Book b = signUp("terms@example.co.za");
        const auto account = [&](const QString& code, const QString& name, const QString& type,
                                 bool current) {
            add(b, name,
                {{"account_code", code},
                 {"account_name", name},
                 {"account_type", type},
                 {"is_current", current}});
        };
        account("1100", "Bank Account", "asset", true);
        account("1105", "Delivery Bakkie", "asset", false);
        account("2107", "Accounts Payable", "liability", true);
        account("2111", "Vehicle Finance", "liability", false);
        account("3112", "Owner Capital", "equity", true);
        QCOMPARE(
            call(b, "POST", "/transactions",
                 entry(b, "2026-04-01", "Capital", {{"Bank Account", 5000000}, {"Owner Capital", -5000000}}))
                .status,
            201);
        QCOMPARE(call(b, "POST", "/transactions",
                      entry(b, "2026-04-02", "Bakkie on finance",
                            {{"Delivery Bakkie", 32000000},
                             {"Vehicle Finance", -30000000},
                             {"Bank Account", -2000000}}))
                     .status,
                 201);
        QCOMPARE(call(b, "POST", "/transactions",
                      entry(b, "2026-04-03", "Fuel on account",
                            {{"Delivery Bakkie", 150000}, {"Accounts Payable", -150000}}))
                     .status,
                 201);
        const QJsonObject bs = get(b, "/balance-sheet?as_of_date=2026-04-30");
        const QJsonObject assets = bs.value("assets").toObject(),
                          liabilities = bs.value("liabilities").toObject();
        QCOMPARE(cents(assets.value("current_total")), 3000000);
        QCOMPARE(cents(assets.value("non_current_total")), 32150000);
        QCOMPARE(cents(assets.value("total")), 35150000);
        QCOMPARE(assets.value("accounts").toArray()[0].toObject().value("account_name").toString(),
                 QString("Bank Account"));
        QCOMPARE(assets.value("accounts").toArray()[1].toObject().value("is_current").toBool(), false);
        QCOMPARE(cents(liabilities.value("current_total")), 150000);
        QCOMPARE(cents(liabilities.value("non_current_total")), 30000000);
        QVERIFY(bs.value("is_balanced").toBool());
        // an account moved to current by its edit form
        QCOMPARE(call(b, "PATCH", QStringLiteral("/accounts/%1").arg(b.ids["Vehicle Finance"]),
                      {{"is_current", true}})
                     .status,
                 200);
        QCOMPARE(cents(get(b, "/balance-sheet?as_of_date=2026-04-30")
                           .value("liabilities")
                           .toObject()
                           .value("current_total")),
                 30150000);
        QCOMPARE(call(b, "PATCH", QStringLiteral("/accounts/%1").arg(b.ids["Vehicle Finance"]),
                      {{"is_current", "soon"}})
                     .status,
                 422);
    }
};

QTEST_GUILESS_MAIN(StatementsServiceTest)
#include "test_statements_service.moc"
