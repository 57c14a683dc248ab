// The financial overview and the financial-year checks over real HTTP: a year's income,
// expenses, months, categories, balance sheet, cash and growth from the ledger worked out by hand,
// the invoices of the year shown beside the ledger and never added to it, availability before and
// after a year is set up, the update by id, and another portfolio kept out.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

class BookkeepingHomeServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token;
    qint64 pid = 0;
    QHash<QString, qint64> accounts;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    void account(const QString& code, const QString& name, const QString& type) {
        accounts.insert(
            name,
            data(server.call("POST", path("/bookkeeping/accounts"),
                             {{"account_code", code}, {"account_name", name}, {"account_type", type}}, token))
                .value("account")
                .toObject()
                .value("id")
                .toInteger());
    }
    void post(const QString& date, const QString& debit, const QString& credit, const QString& amount) {
        const auto a = server.call("POST", path("/bookkeeping/transactions"),
                                   {{"transaction_date", date},
                                    {"description", debit + " from " + credit},
                                    {"entries", QJsonArray{QJsonObject{{"account_id", accounts[debit]},
                                                                       {"debit_amount", amount},
                                                                       {"credit_amount", "0"}},
                                                           QJsonObject{{"account_id", accounts[credit]},
                                                                       {"debit_amount", "0"},
                                                                       {"credit_amount", amount}}}}},
                                   token);
        QVERIFY2(a.status / 100 == 2, a.raw.constData());
    }
    QJsonObject overview(int year) {
        const auto a = server.call(
            "GET",
            QStringLiteral("/bookkeeping/financial-overview?year=%1&portfolio_id=%2").arg(year).arg(pid), {},
            token);
        if (a.status != 200) qWarning() << a.raw;
        return data(a);
    }
    static double n(const QJsonValue& v) { return v.toDouble(); }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject me = server.registerUser("books@mthembu.co.za");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
        // Its invoices are kept apart from its books, so the overview's own reading of them shows.
        QCOMPARE(server.call("PUT", path("/bookkeeping/posting"), {{"enabled", false}}, token).status, 200);
        account("1000", "Bank", "asset");
        account("3000", "Owner's capital", "equity");
        account("4000", "Sales", "revenue");
        account("6000", "Rent", "expense");
        post("2025-06-01", "Bank", "Sales", "1000.00"); // the year before
        post("2026-03-05", "Bank", "Owner's capital", "10000.00");
        post("2026-04-10", "Bank", "Sales", "5000.00");
        post("2026-04-20", "Rent", "Bank", "2000.00");
        const qint64 client = data(server.call("POST", path("/clients"),
                                               {{"first_name", "Thandi"},
                                                {"last_name", "Mthembu"},
                                                {"email", "thandi@mthembu.co.za"},
                                                {"company", "Mthembu Plumbing (Pty) Ltd"},
                                                {"address", "12 Loop Street"},
                                                {"city", "Cape Town"},
                                                {"state", "Western Cape"},
                                                {"zip_code", "8001"}},
                                               token))
                                  .value("client")
                                  .toObject()
                                  .value("id")
                                  .toInteger();
        QCOMPARE(server
                     .call("POST", path("/invoices"),
                           {{"client_id", client},
                            {"status", "sent"},
                            {"issue_date", "2026-05-01"},
                            {"tax_rate", 15},
                            {"items",
                             QJsonArray{QJsonObject{
                                 {"description", "Geyser"}, {"quantity", 1}, {"unit_price", "1000.00"}}}}},
                           token)
                     .status,
                 201);
    }

    // The year from 1 March 2026: income 5 000, rent 2 000, profit 3 000 (60 %); the bank opened on
    // last year's 1 000, took in 15 000 and paid out 2 000; equity 10 000 + 1 000 earlier + 3 000.
    void overviewFromTheLedger() {
        const QJsonObject o = overview(2026);
        QCOMPARE(o["period"]["start_date"].toString(), "2026-03-01");
        QCOMPARE(o["period"]["end_date"].toString(), "2027-02-28");
        const QJsonObject income = o["income_statement"].toObject();
        QCOMPARE(n(income["total_income"]), 5000.0);
        QCOMPARE(n(income["total_expense"]), 2000.0);
        QCOMPARE(income["total_expenses"], income["total_expense"]);
        QCOMPARE(n(income["net_profit"]), 3000.0);
        QCOMPARE(n(income["profit_margin"]), 60.0);
        QCOMPARE(n(income["income_by_month"]["2026-04"]), 5000.0);
        QCOMPARE(n(income["expense_by_month"]["2026-04"]), 2000.0);
        QCOMPARE(n(income["profit_by_month"]["2026-03"]["profit"]), 0.0);
        QCOMPARE(n(income["income_by_category"]["Sales"]["total"]), 5000.0);
        QCOMPARE(n(income["expense_by_category"]["Rent"]["total"]), 2000.0);
        const QJsonObject cash = o["cash_flow"].toObject();
        QCOMPARE(n(cash["opening_balance"]), 1000.0);
        QCOMPARE(n(cash["inflows"]), 15000.0);
        QCOMPARE(n(cash["outflows"]), -2000.0);
        QCOMPARE(n(cash["closing_balance"]), 14000.0);
        const QJsonObject bs = o["balance_sheet"].toObject();
        QCOMPARE(n(bs["assets"]["total"]), 14000.0);
        QCOMPARE(n(bs["equity"]["total"]), 14000.0);
        QCOMPARE(n(bs["liabilities"]["total"]), 0.0);
        QCOMPARE(n(o["key_metrics"]["return_on_assets"]), 21.43);
        QCOMPARE(n(o["year_over_year"]["income_growth"]), 400.0);
        QVERIFY(o["year_over_year"]["expense_growth"].isNull());
        // The invoice stands beside the ledger's figures, not in them.
        QCOMPARE(o["invoices"]["count"].toInt(), 1);
        QCOMPARE(n(o["invoices"]["subtotal"]), 1000.0);
    }

    void availabilityBeforeAndAfterSetUp() {
        const auto before = data(
            server.call("GET", path("/bookkeeping/financial-periods/availability?year=2026"), {}, token));
        QVERIFY(before["available"].toBool());
        QCOMPARE(before["requested"]["start_date"].toString(), "2026-03-01");
        QCOMPARE(before["requested"]["end_date"].toString(), "2027-02-28");
        QCOMPARE(server
                     .call("POST", path("/bookkeeping/financial-periods"),
                           {{"year", 2026},
                            {"period_name", "2026"},
                            {"start_date", "2026-03-01"},
                            {"end_date", "2027-02-28"}},
                           token)
                     .status,
                 201);
        const auto after = data(
            server.call("GET", path("/bookkeeping/financial-periods/availability?year=2026"), {}, token));
        QVERIFY(!after["available"].toBool());
        const QJsonObject conflict = after["conflicts"][0].toObject();
        QCOMPARE(conflict["period_name"].toString(), "2026");
        const qint64 id = conflict["id"].toInteger();
        const ServerFixture::Answer renamed = server.call(
            "PATCH", QStringLiteral("/bookkeeping/financial-years/%1?portfolio_id=%2").arg(id).arg(pid),
            {{"period_name", "FY 2026"}, {"start_date", "2026-03-01"}, {"end_date", "2027-02-28"}}, token);
        QCOMPARE(renamed.status, 200);
        QCOMPARE(data(renamed).value("period")["period_name"].toString(), "FY 2026");
        QCOMPARE(server.call("GET", path("/bookkeeping/financial-periods/availability?year=2027"), {}, token)
                     .body.value("data")["available"]
                     .toBool(),
                 true);
        QCOMPARE(server.call("GET", path("/bookkeeping/financial-periods/availability"), {}, token).status,
                 422);
        QCOMPARE(server
                     .call("GET", QStringLiteral("/bookkeeping/financial-overview?portfolio_id=%1").arg(pid),
                           {}, token)
                     .status,
                 422);
    }

    void anotherPortfolioGets404() {
        const QJsonObject other = server.registerUser("outsider@karoo.co.za");
        const QString bearer = other.value("tokens").toObject().value("access_token").toString();
        QCOMPARE(
            server
                .call("GET",
                      QStringLiteral("/bookkeeping/financial-overview?year=2026&portfolio_id=%1").arg(pid),
                      {}, bearer)
                .status,
            404);
        QCOMPARE(server.call("GET", path("/bookkeeping/financial-periods/availability?year=2026"), {}, bearer)
                     .status,
                 404);
    }
};

QTEST_GUILESS_MAIN(BookkeepingHomeServiceTest)
#include "test_bookkeeping_home_service.moc"
