// The ledger over real HTTP: the chart of accounts, entries the service must
// refuse, all-or-nothing batches, balances of a worked fixture to the cent,
// edits in place with their trail, locked periods, and isolation between portfolios.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

class LedgerServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, strangerToken;
    qint64 pid = 0, strangerPid = 0;
    QHash<QString, qint64> ids; // account name → id
    qint64 strangerAccount = 0, inactive = 0;

    QString base(qint64 portfolio = 0) const {
        return QStringLiteral("/portfolios/%1/bookkeeping").arg(portfolio ? portfolio : pid);
    }
    ServerFixture::Answer call(const QString& method, const QString& path, const QJsonObject& body = {}) {
        return server.call(method, base() + path, body, token);
    }
    qint64 account(const QString& code, const QString& name, const QString& type, const QString& tok,
                   qint64 portfolio) {
        const auto a = server.call("POST", base(portfolio) + "/accounts",
                                   {{"account_code", code},
                                    {"account_name", name},
                                    {"account_type", type},
                                    {"parent_account_id", QJsonValue::Null},
                                    {"description", ""},
                                    {"is_active", true}},
                                   tok);
        return a.body.value("data").toObject().value("account").toObject().value("id").toInteger();
    }
    static QJsonObject line(qint64 accountId, const QJsonValue& debit, const QJsonValue& credit) {
        return {{"account_id", accountId},
                {"description", ""},
                {"debit_amount", debit},
                {"credit_amount", credit}};
    }
    QJsonObject entry(const QString& date, const QString& description, qint64 debitAccount,
                      qint64 creditAccount, const QJsonValue& amount) const {
        return {{"transaction_date", date},
                {"description", description},
                {"reference_number", ""},
                {"status", "allocated"},
                {"entries", QJsonArray{line(debitAccount, amount, 0), line(creditAccount, 0, amount)}}};
    }
    QHash<qint64, double> balances() {
        QHash<qint64, double> out;
        for (const QJsonValue& v :
             call("GET", "/accounts").body.value("data").toObject().value("accounts").toArray())
            out.insert(v.toObject().value("id").toInteger(),
                       v.toObject().value("current_balance").toDouble());
        return out;
    }
    qint64 transactionCount() {
        return call("GET", "/transactions?per_page=1")
            .body.value("data")
            .toObject()
            .value("pagination")
            .toObject()
            .value("total")
            .toInteger();
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("ledger@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QJsonObject stranger = server.registerUser("other@example.co.za");
        strangerToken = stranger.value("tokens").toObject().value("access_token").toString();
        strangerPid = stranger.value("portfolio").toObject().value("id").toInteger();
        const QList<std::tuple<QString, QString, QString>> chart = {
            {"1100", "Bank Account", "asset"},         {"1102", "Accounts Receivable", "asset"},
            {"2109", "VAT Payable", "liability"},      {"3112", "Owner Capital", "equity"},
            {"4114", "Sales Revenue", "revenue"},      {"6118", "Rent Expense", "expense"},
            {"5100", "Cost of Sales", "cost_of_sales"}};
        for (const auto& [code, name, type] : chart) {
            ids.insert(name, account(code, name, type, token, pid));
            QVERIFY(ids.value(name) > 0);
        }
        inactive = account("1199", "Old Float", "asset", token, pid);
        QCOMPARE(call("PATCH", QStringLiteral("/accounts/%1").arg(inactive), {{"is_active", false}}).status,
                 200);
        strangerAccount = account("1100", "Their Bank", "asset", strangerToken, strangerPid);
        QVERIFY(strangerAccount > 0);
        // 2024 is a locked year
        const auto period = call("POST", "/financial-periods",
                                 {{"year", 2024}, {"start_date", "2024-03-01"}, {"end_date", "2025-02-28"}});
        QCOMPARE(period.status, 201);
        const qint64 periodId =
            period.body.value("data").toObject().value("period").toObject().value("id").toInteger();
        QCOMPARE(call("PATCH", QStringLiteral("/financial-periods/%1").arg(periodId), {{"status", "locked"}})
                     .status,
                 200);
    }

    void accountRules_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        const auto a = [](QString code, QString name, QString type) {
            return QJsonObject{{"account_code", code}, {"account_name", name}, {"account_type", type}};
        };
        QTest::newRow("code in use") << a("1100", "Second Bank", "asset") << "account_code";
        QTest::newRow("code not digits") << a("11A0", "Bank", "asset") << "account_code";
        QTest::newRow("no name") << a("1300", "  ", "asset") << "account_name";
        QTest::newRow("unknown type") << a("1300", "Bank", "assets") << "account_type";
        QTest::newRow("another portfolio's parent") << QJsonObject{{"account_code", "1301"},
                                                                   {"account_name", "Sub"},
                                                                   {"account_type", "asset"},
                                                                   {"parent_account_id", 999999}}
                                                    << "parent_account_id";
    }
    void accountRules() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        const auto a = call("POST", "/accounts", body);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw);
    }

    void codeNeverChanges() {
        const auto a =
            call("PATCH", QStringLiteral("/accounts/%1").arg(ids["Rent Expense"]),
                 {{"account_code", "6999"}, {"account_name", "Rent Expense"}, {"account_type", "expense"}});
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains("account_code"));
        // the same code sent back with a new type is an ordinary edit
        const auto b = call("PATCH", QStringLiteral("/accounts/%1").arg(ids["Rent Expense"]),
                            {{"account_code", "6118"},
                             {"account_name", "Rent Expense"},
                             {"account_type", "expense"},
                             {"description", "Office rent"},
                             {"is_active", true},
                             {"parent_account_id", QJsonValue::Null}});
        QCOMPARE(b.status, 200);
        QCOMPARE(b.body.value("data").toObject().value("account").toObject().value("account_code").toString(),
                 QString("6118"));
    }

    void refusedEntries_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        const qint64 bank = ids["Bank Account"], rent = ids["Rent Expense"];
        const QJsonObject ok = entry("2026-03-10", "Rent March", rent, bank, 100);
        const auto with = [&](const QString& key, const QJsonValue& v) {
            QJsonObject o = ok;
            o.insert(key, v);
            return o;
        };
        QTest::newRow("unbalanced") << with("entries", QJsonArray{line(rent, 100, 0), line(bank, 0, 99.99)})
                                    << "entries";
        QTest::newRow("one cent out over three lines")
            << with("entries",
                    QJsonArray{line(rent, "50.00", 0), line(rent, "50.01", 0), line(bank, 0, "100.00")})
            << "entries";
        QTest::newRow("a single line") << with("entries", QJsonArray{line(rent, 100, 0)}) << "entries";
        QTest::newRow("both sides on a line")
            << with("entries", QJsonArray{line(rent, 100, 100), line(bank, 0, 0)})
            << "entries.0.debit_amount";
        QTest::newRow("a line without an amount")
            << with("entries", QJsonArray{line(rent, 100, 0), line(bank, 0, 100), line(bank, 0, 0)})
            << "entries.2.debit_amount";
        QTest::newRow("negative amount")
            << with("entries", QJsonArray{line(rent, -100, 0), line(bank, -100, 0)})
            << "entries.0.debit_amount";
        QTest::newRow("three decimals")
            << with("entries", QJsonArray{line(rent, 100.005, 0), line(bank, 0, 100.005)})
            << "entries.0.debit_amount";
        QTest::newRow("amount as words")
            << with("entries", QJsonArray{line(rent, 0, "lots"), line(bank, 0, 100)})
            << "entries.0.credit_amount";
        QTest::newRow("inactive account")
            << entry("2026-03-10", "Float", inactive, bank, 10) << "entries.0.account_id";
        QTest::newRow("another portfolio's account")
            << entry("2026-03-10", "Theirs", rent, strangerAccount, 10) << "entries.1.account_id";
        QTest::newRow("no such account")
            << entry("2026-03-10", "Nothing", rent, 987654, 10) << "entries.1.account_id";
        QTest::newRow("locked period") << with("transaction_date", "2024-06-30") << "transaction_date";
        QTest::newRow("locked period's last day")
            << with("transaction_date", "2025-02-28") << "transaction_date";
        QTest::newRow("no date") << with("transaction_date", "") << "transaction_date";
        QTest::newRow("impossible date") << with("transaction_date", "2026-02-30") << "transaction_date";
        QTest::newRow("blank description") << with("description", "   ") << "description";
        QTest::newRow("unknown status") << with("status", "posted") << "status";
    }
    void refusedEntries() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        const qint64 before = transactionCount();
        const auto a = call("POST", "/transactions", body);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw);
        QCOMPARE(transactionCount(), before);
    }

    void dayAfterLockedPeriodPosts() {
        const auto a =
            call("POST", "/transactions",
                 entry("2025-03-01", "Opening capital", ids["Bank Account"], ids["Owner Capital"], 0.01));
        QCOMPARE(a.status, 201);
        QCOMPARE(a.body.value("data").toObject().value("posted_lines").toInt(), 2);
        QCOMPARE(call("DELETE", QStringLiteral("/transactions/%1")
                                    .arg(a.body.value("data").toObject().value("transaction_id").toInteger()))
                     .status,
                 200);
    }

    void batchWithOneBadRowPostsNothing() {
        const qint64 bank = ids["Bank Account"], rent = ids["Rent Expense"], sales = ids["Sales Revenue"];
        const qint64 before = transactionCount();
        const QJsonArray rows{entry("2026-04-01", "Rent April", rent, bank, 9500),
                              entry("2026-04-02", "Cash sale", bank, sales, 1200),
                              entry("2026-04-03", "Bad one", rent, inactive, 10),
                              entry("2026-04-04", "Rent May", rent, bank, 9500)};
        const auto a = call("POST", "/transactions/batch", {{"transactions", rows}});
        QCOMPARE(a.status, 422);
        const QJsonObject errors = a.body.value("errors").toObject();
        QVERIFY2(errors.contains("transactions.2.entries.1.account_id"), a.raw);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(transactionCount(), before);
        QCOMPARE(balances().value(bank), 0.0);

        // the same rows without the bad one post in order
        QJsonArray good = rows;
        good.removeAt(2);
        const auto b = call("POST", "/transactions/batch", {{"transactions", good}});
        QCOMPARE(b.status, 201);
        const QJsonArray created = b.body.value("data").toObject().value("transactions").toArray();
        QCOMPARE(created.size(), 3);
        QVERIFY(created[0].toObject().value("transaction_id").toInteger() <
                created[2].toObject().value("transaction_id").toInteger());
        for (const QJsonValue& c : created)
            QCOMPARE(
                call("DELETE",
                     QStringLiteral("/transactions/%1").arg(c.toObject().value("transaction_id").toInteger()))
                    .status,
                200);
    }

    // A small business's month, worked by hand:
    //   capital 10 000,00 into the bank; a sale 1 150,00 on account (1 000,00 + 15% VAT);
    //   rent 4 500,33 from the bank; goods 333,33 from the bank; the customer pays 575,01.
    //   Bank = 10 000,00 − 4 500,33 − 333,33 + 575,01 = 5 741,35
    //   Receivable = 1 150,00 − 575,01 = 574,99; VAT −150,00; Sales −1 000,00;
    //   Capital −10 000,00; Rent 4 500,33; Cost of sales 333,33. Total = 0.
    void balancesOfAWorkedFixture() {
        const qint64 bank = ids["Bank Account"], debtors = ids["Accounts Receivable"],
                     vat = ids["VAT Payable"], capital = ids["Owner Capital"], sales = ids["Sales Revenue"],
                     rent = ids["Rent Expense"], cos = ids["Cost of Sales"];
        QJsonArray rows{entry("2026-05-01", "Capital", bank, capital, "10000.00"),
                        QJsonObject{{"transaction_date", "2026-05-02"},
                                    {"description", "Invoice INV-0001"},
                                    {"entries", QJsonArray{line(debtors, "1 150,00", 0), line(sales, 0, 1000),
                                                           line(vat, 0, "150")}}},
                        entry("2026-05-03", "Rent May", rent, bank, 4500.33),
                        entry("2026-05-04", "Stock", cos, bank, "333.33"),
                        entry("2026-05-20", "Payment INV-0001", bank, debtors, "575.01")};
        QCOMPARE(call("POST", "/transactions/batch", {{"transactions", rows}}).status, 201);
        const auto b = balances();
        QCOMPARE(b.value(bank), 5741.35);
        QCOMPARE(b.value(debtors), 574.99);
        QCOMPARE(b.value(vat), -150.0);
        QCOMPARE(b.value(sales), -1000.0);
        QCOMPARE(b.value(capital), -10000.0);
        QCOMPARE(b.value(rent), 4500.33);
        QCOMPARE(b.value(cos), 333.33);
        qint64 sum = 0;
        for (double v : b)
            sum += qRound64(v * 100);
        QCOMPARE(sum, 0);
    }

    void listFilters() {
        const auto list = [&](const QString& q) {
            return call("GET", "/transactions?" + q).body.value("data").toObject();
        };
        const QJsonObject byAccount = list(QStringLiteral("account_id=%1").arg(ids["Accounts Receivable"]));
        QCOMPARE(byAccount.value("pagination").toObject().value("total").toInt(), 2);
        const QJsonObject first = byAccount.value("transactions").toArray().first().toObject();
        QCOMPARE(first.value("description").toString(), QString("Payment INV-0001")); // newest first
        QCOMPARE(first.value("lines").toArray().size(), 2);
        QCOMPARE(first.value("lines").toArray()[0].toObject().value("account_code").toString(),
                 QString("1100"));
        QCOMPARE(list("search=inv-0001").value("pagination").toObject().value("total").toInt(), 2);
        QCOMPARE(list("start_date=2026-05-03&end_date=2026-05-04")
                     .value("pagination")
                     .toObject()
                     .value("total")
                     .toInt(),
                 2);
        const QJsonObject paged = list("per_page=2&page=3");
        QCOMPARE(paged.value("pagination").toObject().value("total_pages").toInt(), 3);
        QCOMPARE(paged.value("transactions").toArray().size(), 1);
        QCOMPARE(list("per_page=all").value("transactions").toArray().size(), 5);
        QCOMPARE(list("status=unallocated").value("pagination").toObject().value("total").toInt(), 0);
        QCOMPARE(call("GET", "/transactions?start_date=15-03-2025").status, 422);
        QCOMPARE(call("GET", "/journal-entries?per_page=20")
                     .body.value("data")
                     .toObject()
                     .value("entries")
                     .toArray()
                     .size(),
                 5);
    }

    void editInPlaceKeepsATrail() {
        const qint64 bank = ids["Bank Account"], rent = ids["Rent Expense"];
        const auto made = call("POST", "/transactions", entry("2026-06-01", "Rent June", rent, bank, 4000));
        const qint64 id = made.body.value("data").toObject().value("transaction_id").toInteger();
        const auto edited = call("PATCH", QStringLiteral("/transactions/%1").arg(id),
                                 {{"transaction_date", "2026-06-02"},
                                  {"description", "Rent June (corrected)"},
                                  {"reference_number", "R-06"},
                                  {"entries", QJsonArray{line(rent, 4200, 0), line(bank, 0, 4200)}}});
        QCOMPARE(edited.status, 200);
        const QJsonObject t = edited.body.value("data").toObject().value("transaction").toObject();
        QCOMPARE(t.value("id").toInteger(), id);
        QCOMPARE(t.value("total_debits").toDouble(), 4200.0);
        QCOMPARE(t.value("transaction_date").toString(), QString("2026-06-02"));
        // an unbalanced edit changes nothing
        QCOMPARE(call("PATCH", QStringLiteral("/transactions/%1").arg(id),
                      {{"entries", QJsonArray{line(rent, 4200, 0), line(bank, 0, 4100)}}})
                     .status,
                 422);
        // moving it into the locked year is refused
        QCOMPARE(
            call("PATCH", QStringLiteral("/transactions/%1").arg(id), {{"transaction_date", "2024-12-01"}})
                .status,
            422);
        const QJsonArray trail = call("GET", QStringLiteral("/transactions/%1/revisions").arg(id))
                                     .body.value("data")
                                     .toObject()
                                     .value("revisions")
                                     .toArray();
        QCOMPARE(trail.size(), 1);
        const QJsonObject before = trail[0].toObject().value("before").toObject();
        QCOMPARE(before.value("description").toString(), QString("Rent June"));
        QCOMPARE(before.value("lines").toArray()[0].toObject().value("debit_cents").toInteger(), 400000);
        QCOMPARE(balances().value(rent), 4500.33 + 4200);
        // converting through the journal entry sets a new reference and allocates
        const auto converted =
            call("PATCH", QStringLiteral("/transactions/by-id/%1").arg(id),
                 {{"transaction_date", "2026-06-02"},
                  {"description", "Rent June"},
                  {"new_reference_number", "R-06B"},
                  {"entries", QJsonArray{line(rent, 4200, 0), line(bank, 0, 2100), line(bank, 0, 2100)}}});
        QCOMPARE(converted.status, 200);
        const QJsonObject c = converted.body.value("data").toObject().value("transaction").toObject();
        QCOMPARE(c.value("reference_number").toString(), QString("R-06B"));
        QCOMPARE(c.value("posted_lines").toInt(), 3);
        QCOMPARE(call("DELETE", QStringLiteral("/transactions/%1").arg(id)).status, 200);
        QCOMPARE(call("GET", QStringLiteral("/transactions/%1").arg(id)).status, 404);
        QCOMPARE(call("GET", QStringLiteral("/transactions/%1/revisions").arg(id))
                     .body.value("data")
                     .toObject()
                     .value("revisions")
                     .toArray()
                     .size(),
                 3);
        QCOMPARE(balances().value(rent), 4500.33);
    }

    void accountWithPostingsIsKept() {
        const QString bank = QStringLiteral("/accounts/%1").arg(ids["Bank Account"]);
        const auto refused = call("DELETE", bank);
        QCOMPARE(refused.status, 409);
        QCOMPARE(call("GET", bank).status, 200);
        QCOMPARE(call("PATCH", bank, {{"is_active", false}}).status, 200);
        // deactivated: kept with its balance, and no longer takes postings
        QCOMPARE(call("GET", bank)
                     .body.value("data")
                     .toObject()
                     .value("account")
                     .toObject()
                     .value("current_balance")
                     .toDouble(),
                 5741.35);
        QCOMPARE(call("POST", "/transactions",
                      entry("2026-07-01", "x", ids["Rent Expense"], ids["Bank Account"], 1))
                     .status,
                 422);
        QCOMPARE(call("PATCH", bank, {{"is_active", true}}).status, 200);
        const qint64 spare = account("1500", "Spare", "asset", token, pid);
        QCOMPARE(call("DELETE", QStringLiteral("/accounts/%1").arg(spare)).status, 200);
    }

    void portfoliosAreIsolated() {
        const QString mine = base() + QStringLiteral("/accounts/%1").arg(ids["Bank Account"]);
        QCOMPARE(server.call("GET", mine, {}, strangerToken).status, 404);
        QCOMPARE(server.call("GET", base() + "/transactions", {}, strangerToken).status, 404);
        QCOMPARE(server.call("DELETE", mine, {}, strangerToken).status, 404);
        // my account through their portfolio's address is not found either
        const QString theirs = base(strangerPid) + QStringLiteral("/accounts/%1").arg(ids["Bank Account"]);
        QCOMPARE(server.call("GET", theirs, {}, strangerToken).status, 404);
        QCOMPARE(server.call("PATCH", theirs, {{"account_name", "Mine now"}}, strangerToken).status, 404);
        const QJsonArray list = server.call("GET", base(strangerPid) + "/accounts", {}, strangerToken)
                                    .body.value("data")
                                    .toObject()
                                    .value("accounts")
                                    .toArray();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].toObject().value("current_balance").toDouble(), 0.0);
        // their entry naming my accounts is refused by field
        const auto a = server.call("POST", base(strangerPid) + "/transactions",
                                   entry("2026-05-01", "Theft", strangerAccount, ids["Bank Account"], 100),
                                   strangerToken);
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains("entries.1.account_id"));
        const qint64 anyEntry = call("GET", "/transactions?per_page=1")
                                    .body.value("data")
                                    .toObject()
                                    .value("transactions")
                                    .toArray()[0]
                                    .toObject()
                                    .value("id")
                                    .toInteger();
        QCOMPARE(server
                     .call("GET", base(strangerPid) + QStringLiteral("/transactions/%1").arg(anyEntry), {},
                           strangerToken)
                     .status,
                 404);
        QCOMPARE(server
                     .call("DELETE", base(strangerPid) + QStringLiteral("/transactions/%1").arg(anyEntry), {},
                           strangerToken)
                     .status,
                 404);
    }
    // A new type would move the account's whole history between statements, locked years too.
    void typeStaysOnceUsed() {
        const QString bank = QStringLiteral("/accounts/%1").arg(ids["Bank Account"]);
        const auto refused = call("PATCH", bank, {{"account_type", "expense"}});
        QCOMPARE(refused.status, 422);
        QVERIFY2(refused.body.value("errors").toObject().contains("account_type"), refused.raw);
        QCOMPARE(
            call("GET", bank).body.value("data").toObject().value("account").toObject().value("account_type"),
            QJsonValue("asset"));
        const qint64 unused = account("1501", "Unused", "asset", token, pid);
        QCOMPARE(
            call("PATCH", QStringLiteral("/accounts/%1").arg(unused), {{"account_type", "liability"}}).status,
            200);
    }

    // The years follow one another; a locked year keeps its dates and its status. Runs last:
    // it locks the year after the fixture's.
    void financialYears() {
        const auto periods = [&] {
            QHash<int, QJsonObject> out;
            for (const QJsonValue& v :
                 call("GET", "/financial-periods").body.value("data").toObject().value("periods").toArray())
                out.insert(v.toObject().value("year").toInt(), v.toObject());
            return out;
        };
        const auto year = [](const QString& start, const QString& end) {
            return QJsonObject{{"start_date", start}, {"end_date", end}};
        };
        QCOMPARE(call("POST", "/financial-periods", year("2025-03-01", "2026-02-28")).status, 201);
        const QString locked =
            QStringLiteral("/financial-periods/%1").arg(periods()[2024].value("id").toInteger());
        const QList<std::tuple<const char*, QString, QString, QJsonObject, QString>> refused = {
            {"locked year opened", "PATCH", locked, {{"status", "open"}}, "status"},
            {"locked year moved", "PATCH", locked, {{"start_date", "2024-04-01"}}, "start_date"},
            {"locked year saved again as open",
             "POST",
             "/financial-periods",
             {{"year", 2024}, {"start_date", "2024-03-01"}, {"end_date", "2025-02-28"}, {"status", "open"}},
             "status"},
            {"overlapping years", "POST", "/financial-periods", year("2026-01-01", "2026-12-31"),
             "start_date"},
            {"a gap between years", "POST", "/financial-periods", year("2026-04-01", "2027-03-31"),
             "start_date"},
            {"a year before the first, with a gap", "POST", "/financial-periods",
             year("2023-01-01", "2023-12-31"), "start_date"},
            {"year unlike its dates", "POST", "/financial-periods",
             QJsonObject{{"year", 2027}, {"start_date", "2026-03-01"}, {"end_date", "2027-02-28"}}, "year"}};
        for (const auto& [name, method, path, body, field] : refused) {
            const auto a = call(method, path, body);
            QVERIFY2(a.status == 422 && a.body.value("errors").toObject().contains(field),
                     qPrintable(QString(name) + ": " + a.raw));
        }
        QCOMPARE(periods().size(), 2);
        QCOMPARE(periods()[2024].value("start_date").toString(), QString("2024-03-01"));
        QCOMPARE(periods()[2024].value("status").toString(), QString("locked"));
        // saving a year again with a new status changes it; saving a locked year as locked is no change
        QCOMPARE(call("POST", "/financial-periods",
                      {{"year", 2025},
                       {"start_date", "2025-03-01"},
                       {"end_date", "2026-02-28"},
                       {"status", "locked"}})
                     .status,
                 200);
        QCOMPARE(periods()[2025].value("status").toString(), QString("locked"));
        QCOMPARE(call("PATCH", locked, {{"status", "locked"}, {"period_name", "FY2024"}}).status, 200);
        QCOMPARE(call("POST", "/financial-periods", year("2026-03-01", "2027-02-28")).status, 201);
    }

    // One account's general ledger: what came before the range is brought forward, each posting
    // moves the running balance, and the range's end carries it.
    void generalLedgerRunsTheBalance() {
        const qint64 cash = account("1150", "Till Float", "asset", token, pid),
                     sales = account("4150", "Counter Sales", "revenue", token, pid);
        QCOMPARE(call("POST", "/transactions", entry("2027-06-10", "Opening float", cash, sales, 100)).status,
                 201);
        QCOMPARE(
            call("POST", "/transactions", entry("2027-07-05", "Counter sale", cash, sales, 250.5)).status,
            201);
        QCOMPARE(call("POST", "/transactions", entry("2027-07-20", "Refund", sales, cash, 30)).status, 201);
        QCOMPARE(call("POST", "/transactions", entry("2027-08-02", "Later sale", cash, sales, 999)).status,
                 201);
        const QString path = QStringLiteral("/accounts/%1/ledger?start_date=2027-07-01&end_date=2027-07-31");
        const QJsonObject ledger = call("GET", path.arg(cash)).body.value("data").toObject();
        QCOMPARE(ledger.value("opening_balance").toDouble(), 100.0);
        const QJsonArray lines = ledger.value("lines").toArray();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].toObject().value("description").toString(), QString("Counter sale"));
        QCOMPARE(lines[0].toObject().value("balance").toDouble(), 350.5);
        QCOMPARE(lines[1].toObject().value("credit_amount").toDouble(), 30.0);
        QCOMPARE(lines[1].toObject().value("balance").toDouble(), 320.5);
        QCOMPARE(ledger.value("closing_balance").toDouble(), 320.5);
        QCOMPARE(ledger.value("total_debits").toDouble(), 250.5);
        // a credit account runs below zero: debits less credits, as the chart shows it
        QCOMPARE(
            call("GET", path.arg(sales)).body.value("data").toObject().value("closing_balance").toDouble(),
            -320.5);
        const auto backwards = call(
            "GET", QStringLiteral("/accounts/%1/ledger?start_date=2027-07-31&end_date=2027-07-01").arg(cash));
        QCOMPARE(backwards.status, 422);
        QVERIFY(backwards.body.value("errors").toObject().contains("end_date"));
        // another portfolio's member learns nothing of the account
        QCOMPARE(server.call("GET", base(strangerPid) + path.arg(cash), {}, strangerToken).status, 404);
        QCOMPARE(server.call("GET", base() + path.arg(cash), {}, strangerToken).status, 404);
    }
};

QTEST_GUILESS_MAIN(LedgerServiceTest)
#include "test_ledger_service.moc"
