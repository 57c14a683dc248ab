// Statement files into imported bank lines over real HTTP: a file read through its bank's layout,
// a second import adding nothing (by date, amount and description, or by the bank's own id),
// insisting on a line, allocation, and another portfolio kept out.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

namespace {

const QByteArray kAbsa = "Date,Description,Amount,Balance\n"
                         "20261105,COFFEE CORNER,-35.00,965.00\n"
                         "20261105,COFFEE CORNER,-35.00,930.00\n"
                         "20261106,DEPOSIT ACME TRADING INV-0042,\"1 150,00\",2080.00\n"
                         "31/02/2026,BROKEN DATE,-1.00,\n";

QByteArray ofxWith(const QString& name) {
    return ("OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261102"
            "<TRNAMT>-140.00<FITID>A-1<NAME>" +
            name + "</STMTTRN></BANKTRANLIST></OFX>")
        .toUtf8();
}

} // namespace

class BankingServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    struct Book {
        QString token;
        qint64 pid = 0;
        qint64 bankAccount = 0;
    };
    Book shop, other;

    Book signUp(const QString& email) {
        const QJsonObject o = server.registerUser(email);
        Book b{o.value("tokens").toObject().value("access_token").toString(),
               o.value("portfolio").toObject().value("id").toInteger(), 0};
        b.bankAccount =
            server
                .call("POST", QStringLiteral("/portfolios/%1/bookkeeping/accounts").arg(b.pid),
                      {{"account_code", "1100"}, {"account_name", "Bank Account"}, {"account_type", "asset"}},
                      b.token)
                .body.value("data")
                .toObject()
                .value("account")
                .toObject()
                .value("id")
                .toInteger();
        return b;
    }
    ServerFixture::Answer importFile(const Book& b, const QByteArray& file, QJsonObject extra = {}) {
        QJsonObject body{{"portfolio_id", b.pid},
                         {"file_name", "statement.csv"},
                         {"content_base64", QString::fromLatin1(file.toBase64())},
                         {"template", "ABSA Business"},
                         {"account", "Bank Account"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        return server.call("POST", "/bookkeeping/imported-transactions/import", body, b.token);
    }
    QJsonObject imported(const Book& b, const QString& query = {}) {
        const auto a = server.call(
            "GET",
            QStringLiteral("/bookkeeping/imported-transactions?portfolio_id=%1%2").arg(b.pid).arg(query), {},
            b.token);
        [&] { QCOMPARE(a.status, 200); }();
        return a.body.value("data").toObject();
    }
    static int total(const QJsonObject& list) {
        return list.value("pagination").toObject().value("total").toInt();
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        shop = signUp("shop@example.co.za");
        other = signUp("other@example.co.za");
    }

    void dryRunChecksEveryRowAndStoresNothing() {
        const auto a = importFile(shop, kAbsa, {{"dry_run", true}});
        QCOMPARE(a.status, 200);
        const QJsonObject data = a.body.value("data").toObject();
        QCOMPARE(data.value("valid").toInt(), 3);
        QCOMPARE(data.value("invalid").toInt(), 1);
        const QJsonArray lines = data.value("lines").toArray();
        QCOMPARE(lines[2].toObject().value("amount").toString(), QString("1150.00"));
        QCOMPARE(lines[2].toObject().value("kind").toString(), QString("income"));
        QCOMPARE(lines[3].toObject().value("issues").toArray().last().toString(), QString("date invalid"));
        QCOMPARE(total(imported(shop)), 0);
    }

    void secondImportAddsNothing() {
        auto a = importFile(shop, kAbsa);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body.value("data").toObject().value("imported").toInt(), 3); // both coffees kept
        a = importFile(shop, kAbsa);
        QCOMPARE(a.body.value("data").toObject().value("imported").toInt(), 0);
        QCOMPARE(a.body.value("data").toObject().value("already_imported").toInt(), 3);
        QVERIFY(a.body.value("data")
                    .toObject()
                    .value("lines")
                    .toArray()[0]
                    .toObject()
                    .value("already_imported")
                    .toBool());
        // The same file of another bank account is that account's own.
        a = importFile(shop, kAbsa, {{"account", "Savings"}});
        QCOMPARE(a.body.value("data").toObject().value("imported").toInt(), 3);
        // Insisting brings one line in again.
        a = importFile(shop, kAbsa, {{"insist", QJsonArray{1}}});
        QCOMPARE(a.body.value("data").toObject().value("imported").toInt(), 1);
        const QJsonObject list = imported(shop, "&status=pending");
        QCOMPARE(total(list), 7);
        const QJsonObject deposit =
            imported(shop, "&search=ACME").value("transactions").toArray()[0].toObject();
        QCOMPARE(deposit.value("credit_amount").toString(), QString("1150.00"));
        QCOMPARE(deposit.value("debit_amount").toString(), QString("0.00"));
        QCOMPARE(deposit.value("status").toString(), QString("pending"));
    }

    void ofxIdKeepsATransactionOnce() {
        auto a = importFile(shop, ofxWith("POS Purchase"), {{"template", QJsonValue()}});
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body.value("data").toObject().value("imported").toInt(), 1);
        // The bank renamed the line in a later download: its id still says it is the same one.
        a = importFile(shop, ofxWith("POS Purchase Woolworths"), {{"template", QJsonValue()}});
        QCOMPARE(a.body.value("data").toObject().value("imported").toInt(), 0);
    }

    void refusals_data() {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("field");
        QTest::newRow("unknown layout") << QJsonObject{{"template", "Bank of Nowhere"}} << "template";
        QTest::newRow("mapping beyond the columns")
            << QJsonObject{{"mapping", QJsonObject{{"amount", 9}}}} << "mapping.amount";
        QTest::newRow("no account") << QJsonObject{{"account", ""}} << "account";
        QTest::newRow("no header row")
            << QJsonObject{{"content_base64", QString::fromLatin1(QByteArray("a,b\n1,2\n").toBase64())}}
            << "content_base64";
    }
    void refusals() {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, field);
        const auto a = importFile(shop, kAbsa, extra);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.constData());
    }

    // A deposit that pays an open invoice (the amount it owes, its number in the description) is
    // offered as its payment; taking it records the payment and allocates the line at once.
    void depositPaysItsInvoice() {
        const qint64 client = server
                                  .call("POST", QStringLiteral("/portfolios/%1/clients").arg(shop.pid),
                                        {{"first_name", "Sipho"},
                                         {"last_name", "Ndlovu"},
                                         {"email", "sipho@example.co.za"},
                                         {"company", "Ndlovu Builders"},
                                         {"phone", "+27 82 555 0101"},
                                         {"address", "14 Juta Street"},
                                         {"city", "Johannesburg"},
                                         {"state", "Gauteng"},
                                         {"zip_code", "2001"},
                                         {"country", "South Africa"}},
                                        shop.token)
                                  .body.value("data")
                                  .toObject()
                                  .value("client")
                                  .toObject()
                                  .value("id")
                                  .toInteger();
        const auto created = server.call(
            "POST", QStringLiteral("/portfolios/%1/invoices").arg(shop.pid),
            {{"client_id", client},
             {"invoice_number", "INV-0077"},
             {"issue_date", "2026-11-01"},
             {"due_date", "2026-11-30"},
             {"status", "sent"},
             {"tax_rate", 0},
             {"currency", "ZAR"},
             {"items",
              QJsonArray{QJsonObject{{"description", "Paving"}, {"quantity", 1}, {"unit_price", 2300}}}}},
            shop.token);
        QVERIFY2(created.status == 201 || created.status == 200, created.raw.constData());
        const qint64 invoice =
            created.body.value("data").toObject().value("invoice").toObject().value("id").toInteger();
        QVERIFY(importFile(shop, "Date,Description,Amount\n20261120,NDLOVU BUILDERS INV-0077,2300.00\n"
                                 "20261121,NDLOVU BUILDERS,2299.00\n")
                    .status == 200);
        const QJsonArray rows =
            imported(shop, "&search=NDLOVU&sort=transaction_date ASC").value("transactions").toArray();
        QCOMPARE(rows.size(), 2);
        const QJsonObject match = rows[0].toObject().value("invoice_match").toObject();
        QCOMPARE(match.value("label").toString(), QString("Payment of INV-0077"));
        QVERIFY(!rows[1].toObject().contains("invoice_match")); // one rand short: no match
        const QString pay = QStringLiteral("/bookkeeping/imported-transactions/%1/pay-invoice")
                                .arg(rows[0].toObject().value("id").toInteger());
        // The other line cannot be forced onto the invoice.
        QCOMPARE(
            server
                .call("POST",
                      QStringLiteral("/bookkeeping/imported-transactions/%1/pay-invoice")
                          .arg(rows[1].toObject().value("id").toInteger()),
                      {{"portfolio_id", shop.pid}, {"invoice_id", invoice}, {"account_id", shop.bankAccount}},
                      shop.token)
                .status,
            422);
        const auto paid = server.call(
            "POST", pay,
            {{"portfolio_id", shop.pid}, {"invoice_id", invoice}, {"account_id", shop.bankAccount}},
            shop.token);
        QCOMPARE(paid.status, 200);
        QCOMPARE(paid.body.value("data").toObject().value("invoice").toObject().value("status").toString(),
                 QString("paid"));
        QCOMPARE(
            paid.body.value("data").toObject().value("transaction").toObject().value("status").toString(),
            QString("allocated"));
        // Paid once: a second time is refused.
        QCOMPARE(
            server
                .call("POST", pay,
                      {{"portfolio_id", shop.pid}, {"invoice_id", invoice}, {"account_id", shop.bankAccount}},
                      shop.token)
                .status,
            422);
    }

    void allocationAndAnotherPortfolio() {
        const QJsonArray rows = imported(shop, "&status=pending&limit=2").value("transactions").toArray();
        const qint64 first = rows[0].toObject().value("id").toInteger();
        const qint64 second = rows[1].toObject().value("id").toInteger();
        const QString allocate = "/bookkeeping/imported-transactions/bulk-allocate";
        // Another portfolio neither sees, allocates nor deletes the shop's lines.
        QCOMPARE(total(imported(other)), 0);
        QCOMPARE(server
                     .call("POST", allocate,
                           {{"portfolio_id", other.pid},
                            {"ids", QJsonArray{first}},
                            {"account_id", other.bankAccount}},
                           other.token)
                     .status,
                 404);
        QCOMPARE(server
                     .call("DELETE",
                           QStringLiteral("/bookkeeping/imported-transactions/%1?portfolio_id=%2")
                               .arg(first)
                               .arg(other.pid),
                           {}, other.token)
                     .status,
                 404);
        // Nor may the shop allocate to the other's account.
        QCOMPARE(server
                     .call("POST", allocate,
                           {{"portfolio_id", shop.pid},
                            {"ids", QJsonArray{first}},
                            {"account_id", other.bankAccount}},
                           shop.token)
                     .status,
                 422);
        const auto a = server.call("POST", allocate,
                                   {{"portfolio_id", shop.pid},
                                    {"ids", QJsonArray{first, second}},
                                    {"account_id", shop.bankAccount},
                                    {"notes", "Card spend"}},
                                   shop.token);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body.value("data").toObject().value("allocated").toInt(), 2);
        QCOMPARE(total(imported(shop, "&status=allocated")), 3); // with the invoice's payment
        QCOMPARE(server
                     .call("DELETE",
                           QStringLiteral("/bookkeeping/imported-transactions/%1?portfolio_id=%2")
                               .arg(first)
                               .arg(shop.pid),
                           {}, shop.token)
                     .status,
                 200);
        QCOMPARE(total(imported(shop, "&status=allocated")), 2);
    }
};

QTEST_GUILESS_MAIN(BankingServiceTest)
#include "test_banking_service.moc"
