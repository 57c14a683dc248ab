// The client service over real HTTP: filters, sort and pages against a few
// hundred clients, isolation between portfolios, and the credit ledger.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <QtTest>

using Query = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Query)

class ClientServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token;
    qint64 pid = 0;
    QString base;

    QJsonObject list(const QList<QPair<QString, QString>>& query) {
        QUrlQuery q;
        for (const auto& [k, v] : query)
            q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
        return server.call("GET", base + "?" + q.toString(QUrl::FullyEncoded), {}, token)
            .body.value("data")
            .toObject();
    }
    static QJsonObject form(int i) {
        static const QStringList firsts = {"Thandi", "Pieter", "Aisha",   "Sipho",
                                           "Megan",  "Kagiso", "Lindiwe", "Johan"};
        static const QStringList countries = {"South Africa", "Namibia", "Botswana"};
        return {{"first_name", firsts[i % firsts.size()]},
                {"last_name", QStringLiteral("Client%1").arg(i, 3, 10, QChar('0'))},
                {"email", QStringLiteral("c%1@example.co.za").arg(i)},
                {"company",
                 i % 10 == 0 ? QStringLiteral("Acme %1 (Pty) Ltd").arg(i) : QStringLiteral("Firm %1").arg(i)},
                {"address", "1 Main Road"},
                {"city", "Johannesburg"},
                {"state", "Gauteng"},
                {"zip_code", "2001"},
                {"country", countries[i % 3]},
                {"payment_terms", QList<int>{15, 30, 45, 60, 90}[i % 5]},
                {"is_active", i % 4 != 0}};
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("clients@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        base = QStringLiteral("/portfolios/%1/clients").arg(pid);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(server.call("POST", base, form(i), token).status, 201);
    }

    void filters_data() {
        QTest::addColumn<Query>("query");
        QTest::addColumn<int>("total");
        using Q = Query;
        QTest::newRow("everything") << Q{} << 300;
        QTest::newRow("search a company") << Q{{"search", "acme"}} << 30;
        QTest::newRow("search a full name") << Q{{"search", "thandi client008"}} << 1;
        QTest::newRow("search e-mail") << Q{{"search", "c29@"}} << 1;
        QTest::newRow("inactive") << Q{{"status", "inactive"}} << 75;
        QTest::newRow("active") << Q{{"status", "active"}} << 225;
        QTest::newRow("country, any case") << Q{{"country", "namibia"}} << 100;
        QTest::newRow("payment terms") << Q{{"payment_terms", "45"}} << 60;
        QTest::newRow("combined") << Q{{"status", "active"}, {"country", "Botswana"}, {"payment_terms", "15"}}
                                  << 15;
        QTest::newRow("LIKE wildcards are text") << Q{{"search", "%"}} << 0;
        QTest::newRow("SQL in the search") << Q{{"search", "' OR '1'='1"}} << 0;
    }
    void filters() {
        QFETCH(Query, query);
        QFETCH(int, total);
        const QJsonObject data = list(query + QList<QPair<QString, QString>>{{"page", "1"}, {"limit", "20"}});
        QCOMPARE(data.value("pagination").toObject().value("total").toInt(), total);
        QCOMPARE(data.value("clients").toArray().size(), std::min(total, 20));
    }

    void sortAndPages() {
        const QJsonObject byName = list({{"sort", "first_name ASC"}, {"page", "1"}, {"limit", "50"}});
        QCOMPARE(byName.value("clients").toArray().first().toObject().value("first_name").toString(),
                 "Aisha");
        const QJsonArray oldest =
            list({{"sort", "created_at ASC"}, {"page", "1"}, {"limit", "1"}}).value("clients").toArray();
        QCOMPARE(oldest.first().toObject().value("last_name").toString(), "Client000");
        const QJsonObject last = list({{"page", "15"}, {"limit", "20"}});
        QCOMPARE(last.value("clients").toArray().size(), 20);
        QCOMPARE(last.value("pagination").toObject().value("pages").toInt(), 15);
        QCOMPARE(list({{"page", "16"}, {"limit", "20"}}).value("clients").toArray().size(), 0);
        // pages do not overlap
        QSet<qint64> seen;
        for (int page = 1; page <= 3; ++page)
            for (const QJsonValue& c :
                 list({{"page", QString::number(page)}, {"limit", "100"}}).value("clients").toArray())
                seen.insert(c.toObject().value("id").toInteger());
        QCOMPARE(seen.size(), 300);
        const auto refused = server.call(
            "GET", base + "?sort=" + QUrl::toPercentEncoding("id; DROP TABLE clients"), {}, token);
        QCOMPARE(refused.status, 422);
        QVERIFY(refused.body.value("errors").toObject().contains("sort"));
    }

    void requiredFieldsAreNamed() {
        const auto a = server.call("POST", base, {{"first_name", "Only"}, {"payment_terms", 31}}, token);
        QCOMPARE(a.status, 422);
        const QJsonObject errors = a.body.value("errors").toObject();
        for (const char* f : {"last_name", "email", "address", "city", "state", "zip_code", "payment_terms"})
            QVERIFY2(errors.contains(f), f);
        QVERIFY(!errors.contains("company")); // a one-person customer needs no company
    }

    void southAfricanFormsAreChecked_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a province") << "state"
                                    << "KwaZulu-Natal" << true;
        QTest::newRow("a state") << "state"
                                 << "California" << false;
        QTest::newRow("a postal code") << "zip_code"
                                       << "7700" << true;
        QTest::newRow("a ZIP code") << "zip_code"
                                    << "90210" << false;
        QTest::newRow("a VAT number with blanks") << "vat_number"
                                                  << "4 123 456 789" << true;
        QTest::newRow("a VAT number not starting with 4") << "vat_number"
                                                          << "5123456789" << false;
        QTest::newRow("nine digits") << "vat_number"
                                     << "412345678" << false;
    }
    void southAfricanFormsAreChecked() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        QJsonObject body{{"first_name", "Zanele"},          {"last_name", "Khumalo"},
                         {"email", "zanele@example.co.za"}, {"phone", "082 555 1234"},
                         {"address", "3 Kloof Street"},     {"city", "Cape Town"},
                         {"state", "Western Cape"},         {"zip_code", "8001"}};
        body.insert(field, value);
        const auto a = server.call("POST", base, body, token);
        QCOMPARE(a.status, accepted ? 201 : 422);
        if (!accepted) {
            QVERIFY(a.body.value("errors").toObject().contains(field));
            return;
        }
        const QJsonObject c = a.body.value("data").toObject().value("client").toObject();
        QCOMPARE(
            server.call("DELETE", base + "/" + QString::number(c.value("id").toInteger()), {}, token).status,
            200);                                                // the later counts stay as they were
        QCOMPARE(c.value("country").toString(), "South Africa"); // by default
        QCOMPARE(c.value("phone").toString(), "082 555 1234");   // kept as typed
        QCOMPARE(c.value("company").toString(), "");
        if (field == "vat_number") QCOMPARE(c.value("vat_number").toString(), "4123456789");
    }

    void anotherPortfolioSeesNothing() {
        const QJsonObject other = server.registerUser("elsewhere@example.co.za");
        const QString otherToken = other.value("tokens").toObject().value("access_token").toString();
        const qint64 otherPid = other.value("portfolio").toObject().value("id").toInteger();
        const qint64 someClient = list({{"page", "1"}, {"limit", "1"}})
                                      .value("clients")
                                      .toArray()
                                      .first()
                                      .toObject()
                                      .value("id")
                                      .toInteger();
        // through the owner's portfolio: not a member
        QCOMPARE(server.call("GET", base, {}, otherToken).status, 404);
        // through their own portfolio: the client is not there
        const QString theirs = QStringLiteral("/portfolios/%1/clients/%2").arg(otherPid).arg(someClient);
        for (const char* method : {"GET", "PATCH", "DELETE"})
            QCOMPARE(server.call(method, theirs, {{"city", "x"}}, otherToken).status, 404);
        QCOMPARE(server.call("POST", theirs + "/credits/add", {{"amount", 10}}, otherToken).status, 404);
        QCOMPARE(server.call("GET", QStringLiteral("/portfolios/%1/clients").arg(otherPid), {}, otherToken)
                     .body.value("data")
                     .toObject()
                     .value("clients")
                     .toArray()
                     .size(),
                 0);
    }

    void creditLedger() {
        const qint64 cid = list({{"page", "1"}, {"limit", "1"}})
                               .value("clients")
                               .toArray()
                               .first()
                               .toObject()
                               .value("id")
                               .toInteger();
        const QString path = QStringLiteral("%1/%2/credits").arg(base).arg(cid);
        QCOMPARE(
            server.call("POST", path + "/add", {{"amount", "150.25"}, {"notes", "Deposit"}}, token).status,
            200);
        QCOMPARE(server.call("POST", path + "/remove", {{"amount", 50}}, token).status, 200);
        const auto tooMuch = server.call("POST", path + "/remove", {{"amount", 100.26}}, token);
        QCOMPARE(tooMuch.status, 422);
        QVERIFY(tooMuch.body.value("message").toString().contains("100.25"));
        for (const QJsonValue& bad : {QJsonValue(0), QJsonValue(-5), QJsonValue("1.234"), QJsonValue("abc")})
            QCOMPARE(server.call("POST", path + "/add", {{"amount", bad}}, token).status, 422);
        QCOMPARE(
            server.call("GET", path, {}, token).body.value("data").toObject().value("balance").toDouble(),
            100.25);
        const QJsonArray history = server.call("GET", path + "/history", {}, token)
                                       .body.value("data")
                                       .toObject()
                                       .value("history")
                                       .toArray();
        QCOMPARE(history.size(), 2); // the refused removal left no entry
        QCOMPARE(history.at(0).toObject().value("type").toString(), "remove");
        QCOMPARE(history.at(1).toObject().value("amount").toDouble(), 150.25);
    }

    void overviewAndDetails() {
        const QJsonObject o = server.call("GET", base + "/overview", {}, token).body.value("data").toObject();
        QCOMPARE(o.value("totals").toObject().value("clients").toInt(), 300);
        QCOMPARE(o.value("statuses").toObject().value("active").toInt(), 225);
        const qint64 cid = list({{"page", "1"}, {"limit", "1"}})
                               .value("clients")
                               .toArray()
                               .first()
                               .toObject()
                               .value("id")
                               .toInteger();
        const QJsonObject d =
            server.call("GET", QStringLiteral("%1/%2/details").arg(base).arg(cid), {}, token)
                .body.value("data")
                .toObject();
        QCOMPARE(d.value("client").toObject().value("id").toInteger(), cid);
        QVERIFY(d.value("financial_summary").toObject().contains("totals"));
        const auto report = server.call(
            "GET", QStringLiteral("/client-reports/overview?client_id=%1&portfolio_id=%2").arg(cid).arg(pid),
            {}, token);
        QCOMPARE(report.status, 200);
    }

    void updateAndDelete() {
        const auto created = server.call("POST", base, form(999), token);
        const qint64 cid =
            created.body.value("data").toObject().value("client").toObject().value("id").toInteger();
        const QString path = QStringLiteral("%1/%2").arg(base).arg(cid);
        const auto updated = server.call("PATCH", path, {{"city", "Pretoria"}}, token);
        QCOMPARE(updated.body.value("data").toObject().value("client").toObject().value("city").toString(),
                 "Pretoria");
        QCOMPARE(server.call("PATCH", path, {{"email", ""}}, token).status, 422);
        QCOMPARE(server.call("DELETE", path, {}, token).status, 200);
        QCOMPARE(server.call("GET", path, {}, token).status, 404);
    }
};

QTEST_GUILESS_MAIN(ClientServiceTest)
#include "test_client_service.moc"
