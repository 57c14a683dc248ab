// The services catalogue and tax rates over real HTTP: the rules on tax rates
// and categories as tables, products with their categories, usage counted from
// invoice and quote lines, and isolation between portfolios.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

class CatalogueServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token, otherToken;
    qint64 pid = 0, otherPid = 0;

    QString path(const QString& tail, qint64 portfolio = 0) const {
        return QStringLiteral("/portfolios/%1%2").arg(portfolio ? portfolio : pid).arg(tail);
    }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    ServerFixture::Answer call(const QString& method, const QString& tail, const QJsonObject& body = {}) {
        return server.call(method, path(tail), body, token);
    }
    QJsonArray rates() { return data(call("GET", "/tax/rates")).value("items").toArray(); }
    void clearRates() {
        for (const QJsonValue& r : rates())
            QCOMPARE(call("DELETE", QStringLiteral("/tax/rates/%1").arg(r.toObject().value("id").toInteger()))
                         .status,
                     200);
    }
    QJsonObject product(const QJsonObject& body) {
        const auto a = call("POST", "/products", body);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("product").toObject();
    }
    QJsonObject category(qint64 id) {
        for (const QJsonValue& c : data(call("GET", "/products/categories")).value("categories").toArray())
            if (c.toObject().value("id").toInteger() == id) return c.toObject();
        return {};
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("catalogue@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QJsonObject other = server.registerUser("elsewhere@example.co.za");
        otherToken = other.value("tokens").toObject().value("access_token").toString();
        otherPid = other.value("portfolio").toObject().value("id").toInteger();
    }

    void tax_rate_rules_data() {
        QTest::addColumn<QJsonObject>("existing");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        const QJsonObject vat{{"name", "VAT"}, {"code", "VAT"}, {"percentage", 15}};
        QTest::newRow("complete") << QJsonObject{}
                                  << QJsonObject{{"name", "Standard VAT"},
                                                 {"code", "VAT-STD"},
                                                 {"percentage", "15.00"},
                                                 {"is_default", 1}}
                                  << 201 << "";
        QTest::newRow("code taken, other case")
            << vat << QJsonObject{{"name", "Other"}, {"code", "vat"}, {"percentage", 10}} << 409 << "exists";
        QTest::newRow("blank codes repeat")
            << QJsonObject{{"name", "Zero"}, {"percentage", 0}}
            << QJsonObject{{"name", "Exempt"}, {"percentage", "0"}} << 201 << "";
        QTest::newRow("name missing") << QJsonObject{} << QJsonObject{{"percentage", 15}} << 400 << "missing";
        QTest::newRow("name blank") << QJsonObject{} << QJsonObject{{"name", "  "}, {"percentage", 15}} << 400
                                    << "missing";
        QTest::newRow("percentage missing")
            << QJsonObject{} << QJsonObject{{"name", "VAT"}} << 400 << "missing";
        QTest::newRow("percentage over 100")
            << QJsonObject{} << QJsonObject{{"name", "VAT"}, {"percentage", 150}} << 422 << "percentage";
        QTest::newRow("percentage negative")
            << QJsonObject{} << QJsonObject{{"name", "VAT"}, {"percentage", -1}} << 422 << "percentage";
        QTest::newRow("percentage text")
            << QJsonObject{} << QJsonObject{{"name", "VAT"}, {"percentage", "fifteen"}} << 422
            << "percentage";
        QTest::newRow("three decimals")
            << QJsonObject{} << QJsonObject{{"name", "VAT"}, {"percentage", 15.125}} << 422 << "percentage";
    }
    void tax_rate_rules() {
        QFETCH(QJsonObject, existing);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, says);
        clearRates();
        if (!existing.isEmpty()) QCOMPARE(call("POST", "/tax/rates", existing).status, 201);
        const auto a = call("POST", "/tax/rates", body);
        QVERIFY2(a.status == status, a.raw.constData());
        QVERIFY2(QString::fromUtf8(a.raw).contains(says, Qt::CaseInsensitive), a.raw.constData());
        if (status == 201) {
            const QJsonObject rate = data(a).value("rate").toObject();
            QCOMPARE(rate.value("name").toString(), body.value("name").toString());
            QCOMPARE(rate.value("percentage").toDouble(), body.value("percentage").toVariant().toDouble());
        }
    }

    void one_default_and_partial_changes() {
        clearRates();
        const auto id = [this](const QJsonObject& body) {
            return data(call("POST", "/tax/rates", body)).value("rate").toObject().value("id").toInteger();
        };
        const qint64 a = id({{"name", "VAT"}, {"code", "VAT"}, {"percentage", 15}, {"is_default", 1}});
        const qint64 b =
            id({{"name", "Zero-rated"}, {"code", "ZR"}, {"percentage", 0}, {"is_default", true}});
        const auto defaults = [this] {
            QList<qint64> ids;
            for (const QJsonValue& r : rates())
                if (r.toObject().value("is_default").toBool()) ids << r.toObject().value("id").toInteger();
            return ids;
        };
        QCOMPARE(defaults(), QList<qint64>{b});
        QCOMPARE(call("PATCH", QStringLiteral("/tax/rates/%1").arg(a), {{"is_default", 1}}).status, 200);
        QCOMPARE(defaults(), QList<qint64>{a});

        // An empty change succeeds and changes nothing.
        const auto before = call("GET", "/tax/rates");
        auto r = call("PATCH", QStringLiteral("/tax/rates/%1").arg(a), {});
        QCOMPARE(r.status, 200);
        QCOMPARE(data(call("GET", "/tax/rates")).value("items"), data(before).value("items"));
        // Only what is sent changes; another rate's code is refused.
        r = call("PATCH", QStringLiteral("/tax/rates/%1").arg(b), {{"percentage", "7.5"}});
        QCOMPARE(data(r).value("rate").toObject().value("percentage").toDouble(), 7.5);
        QCOMPARE(data(r).value("rate").toObject().value("code").toString(), QString("ZR"));
        r = call("PATCH", QStringLiteral("/tax/rates/%1").arg(b), {{"code", "vat"}});
        QCOMPARE(r.status, 409);
        QVERIFY(r.body.value("message").toString().contains("exists"));
        QCOMPARE(call("PATCH", QStringLiteral("/tax/rates/%1").arg(b), {{"code", "VAT"}, {"name", "Renamed"}})
                     .status,
                 409);
        QCOMPARE(call("PATCH", QStringLiteral("/tax/rates/%1").arg(a), {{"code", "VAT"}}).status,
                 200); // its own code
        QCOMPARE(call("PATCH", QStringLiteral("/tax/rates/%1").arg(a), {{"name", ""}}).status, 422);

        // Another portfolio sees nothing of them.
        QCOMPARE(server
                     .call("PATCH", path(QStringLiteral("/tax/rates/%1").arg(a), otherPid), {{"name", "x"}},
                           otherToken)
                     .status,
                 404);
        QCOMPARE(server.call("DELETE", path(QStringLiteral("/tax/rates/%1").arg(a), otherPid), {}, otherToken)
                     .status,
                 404);
        QVERIFY(server.call("DELETE", path(QStringLiteral("/tax/rates/%1").arg(a)), {}, otherToken).status >=
                403);
        QCOMPARE(call("DELETE", QStringLiteral("/tax/rates/%1").arg(a)).status, 200);
        QCOMPARE(rates().size(), 1);
    }

    void category_rules_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        QTest::newRow("name and description")
            << QJsonObject{{"name", "Design"}, {"description", "Logos and branding"}} << 201 << "";
        QTest::newRow("name taken, other case") << QJsonObject{{"name", "consulting"}} << 409 << "name";
        QTest::newRow("name missing") << QJsonObject{{"description", "No name"}} << 422 << "name";
        QTest::newRow("name blank") << QJsonObject{{"name", "   "}} << 422 << "name";
        QTest::newRow("name too long") << QJsonObject{{"name", QString(256, 'x')}} << 422 << "name";
    }
    void category_rules() {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, field);
        call("POST", "/products/categories", {{"name", "Consulting"}}); // the name the rows compare with
        const auto a = call("POST", "/products/categories", body);
        QVERIFY2(a.status == status, a.raw.constData());
        if (!field.isEmpty())
            QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.constData());
        else
            QCOMPARE(data(a).value("category").toObject().value("product_count").toInt(), 0);
    }

    void categories_made_by_name_and_unlinked_on_delete() {
        const QJsonObject first = product(
            {{"name", "Website build"}, {"unit_price", "12 500,00"}, {"category", "Web Development"}});
        const QJsonObject second = product({{"name", "Hosting"},
                                            {"unit_price", 199},
                                            {"category", "web development"},
                                            {"billing_type", "recurring"},
                                            {"billing_period", "monthly"}});
        const qint64 cid = first.value("category_id").toInteger();
        QVERIFY(cid > 0);
        QCOMPARE(second.value("category_id").toInteger(), cid); // found again, whatever the case
        QCOMPARE(first.value("category_name").toString(), QString("Web Development"));
        QCOMPARE(category(cid).value("product_count").toInt(), 2);
        // "null" is no name; a category of another portfolio is refused.
        QVERIFY(product({{"name", "Loose"}, {"category", "null"}}).value("category_id").isNull());
        const qint64 foreign = data(server.call("POST", path("/products/categories", otherPid),
                                                {{"name", "Theirs"}}, otherToken))
                                   .value("category")
                                   .toObject()
                                   .value("id")
                                   .toInteger();
        auto a = call("POST", "/products", {{"name", "Sneaky"}, {"category_id", foreign}});
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains("category_id"));
        QCOMPARE(
            call("PATCH", QStringLiteral("/products/categories/%1").arg(foreign), {{"name", "Mine"}}).status,
            404);

        a = call("PATCH", QStringLiteral("/products/categories/%1").arg(cid),
                 {{"name", "Web"}, {"description", "Sites"}});
        QCOMPARE(a.status, 200);
        QCOMPARE(call("GET", QStringLiteral("/products/%1").arg(first.value("id").toInteger()))
                     .body.value("data")
                     .toObject()
                     .value("product")
                     .toObject()
                     .value("category_name")
                     .toString(),
                 QString("Web"));
        QCOMPARE(call("DELETE", QStringLiteral("/products/categories/%1").arg(cid)).status, 200);
        for (const QJsonObject& p : {first, second}) {
            a = call("GET", QStringLiteral("/products/%1").arg(p.value("id").toInteger()));
            QCOMPARE(a.status, 200); // the services stay, ungrouped
            QVERIFY(data(a).value("product").toObject().value("category_id").isNull());
        }
    }

    void products_fields_archive_and_pages() {
        QJsonObject p = product({{"name", "  Bookkeeping  "},
                                 {"description", "Monthly books"},
                                 {"unit_price", "1 850,50"},
                                 {"currency", "ZAR"},
                                 {"sku", "BK-01"},
                                 {"billing_type", "recurring"},
                                 {"billing_period", "yearly"}});
        QCOMPARE(p.value("name").toString(), QString("Bookkeeping"));
        QCOMPARE(p.value("unit_price").toString(), QString("1850.50"));
        QCOMPARE(p.value("billing_period").toString(), QString("yearly"));
        QCOMPARE(p.value("is_active").toInt(), 1);
        QCOMPARE(p.value("usage_count").toInt(), 0);
        const QString one = QStringLiteral("/products/%1").arg(p.value("id").toInteger());
        // A once-off service keeps no period.
        QVERIFY(data(call("PATCH", one, {{"billing_type", "one_off"}}))
                    .value("product")
                    .toObject()
                    .value("billing_period")
                    .isNull());
        // Archive and restore change the flag alone.
        QCOMPARE(
            data(call("PUT", one, {{"is_active", 0}})).value("product").toObject().value("is_active").toInt(),
            0);
        p = data(call("PUT", one, {{"is_active", 1}})).value("product").toObject();
        QCOMPARE(p.value("is_active").toInt(), 1);
        QCOMPARE(p.value("sku").toString(), QString("BK-01"));

        for (const auto& [body, field] : QList<QPair<QJsonObject, QString>>{
                 {{{"unit_price", 10}}, "name"},
                 {{{"name", "X"}, {"unit_price", "12.345"}}, "unit_price"},
                 {{{"name", "X"}, {"unit_price", -5}}, "unit_price"},
                 {{{"name", "X"}, {"currency", "ZWL"}}, "currency"},
                 {{{"name", "X"}, {"billing_type", "weekly"}}, "billing_type"}}) {
            const auto a = call("POST", "/products", body);
            QCOMPARE(a.status, 422);
            QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.constData());
        }

        for (int i = 0; i < 24; ++i)
            product({{"name", QStringLiteral("Consulting hour %1").arg(i)}, {"unit_price", 950}});
        const QJsonObject page2 = data(call("GET", "/products?page=2"));
        QVERIFY(page2.value("pagination").toObject().value("total").toInt() >= 25);
        QCOMPARE(page2.value("pagination").toObject().value("current_page").toInt(), 2);
        QCOMPARE(data(call("GET", "/products?search=bk-01")).value("products").toArray().size(), 1);
        QCOMPARE(data(call("GET", "/products?search=hour%2012")).value("products").toArray().size(), 1);

        QCOMPARE(server.call("GET", path(one, otherPid), {}, otherToken).status, 404);
        QCOMPARE(server.call("DELETE", path(one, otherPid), {}, otherToken).status, 404);
        QVERIFY(server.call("GET", path("/products"), {}, otherToken).status >= 403);
        QCOMPARE(call("DELETE", one).status, 200);
        QCOMPARE(call("GET", one).status, 404);
    }

    void usage_counts_invoice_lines() {
        const qint64 client = data(call("POST", "/clients",
                                        {{"first_name", "Naledi"},
                                         {"last_name", "Dlamini"},
                                         {"email", "naledi@example.co.za"},
                                         {"company", "Dlamini Designs"},
                                         {"address", "12 Jan Smuts Ave"},
                                         {"city", "Johannesburg"},
                                         {"state", "Gauteng"},
                                         {"zip_code", "2196"}}))
                                  .value("client")
                                  .toObject()
                                  .value("id")
                                  .toInteger();
        const qint64 service =
            product({{"name", "Logo design"}, {"unit_price", 2500}}).value("id").toInteger();
        const auto usage = [&] {
            return data(call("GET", QStringLiteral("/products/%1").arg(service)))
                .value("product")
                .toObject()
                .value("usage_count")
                .toInt();
        };
        const auto line = [&](const QString& text) {
            return QJsonObject{
                {"description", text}, {"quantity", 1}, {"unit_price", 2500}, {"service_id", service}};
        };
        const auto first =
            call("POST", "/invoices", {{"client_id", client}, {"items", QJsonArray{line("Logo design")}}});
        QVERIFY2(first.status == 201, first.raw.constData());
        QCOMPARE(usage(), 1);
        QCOMPARE(call("POST", "/invoices",
                      {{"client_id", client},
                       {"items", QJsonArray{line("Logo"), line("Logo, dark version"), line("")}}})
                     .status,
                 201);
        QCOMPARE(usage(), 3); // the blank line is not kept, so it does not count
        const auto quote = call("POST", "/quotes",
                                {{"client_id", client}, {"items", QJsonArray{line("Logo design, quoted")}}});
        QVERIFY2(quote.status == 201, quote.raw.constData());
        QCOMPARE(usage(), 4); // quote lines count too

        // Another portfolio's service cannot be named on a line.
        const qint64 theirs =
            data(server.call("POST", path("/products", otherPid), {{"name", "Theirs"}}, otherToken))
                .value("product")
                .toObject()
                .value("id")
                .toInteger();
        const auto a =
            call("POST", "/invoices",
                 {{"client_id", client},
                  {"items", QJsonArray{QJsonObject{{"description", "x"}, {"service_id", theirs}}}}});
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains("items.0.service_id"));
    }

    void hosting_plans_are_empty_until_hosting_exists() {
        auto a = server.call("GET", "/hosting-manager/service-plans", {}, token);
        QCOMPARE(a.status, 200);
        QCOMPARE(data(a).value("items").toArray().size(), 0);
        const qint64 service = product({{"name", "Web hosting"}}).value("id").toInteger();
        a = server.call("POST", "/hosting-manager/service-plans/link-service",
                        {{"portfolio_id", pid}, {"service_plan_id", 4}, {"product_id", service}}, token);
        QCOMPARE(a.status, 404);
        a = server.call("POST", "/hosting-manager/service-plans/link-service",
                        {{"portfolio_id", otherPid}, {"service_plan_id", 4}, {"product_id", service}},
                        otherToken);
        QCOMPARE(a.status, 404);
        QCOMPARE(
            server.call("POST", "/hosting-manager/service-plans/link-service", {{"portfolio_id", pid}}, token)
                .status,
            422);
    }
};

QTEST_GUILESS_MAIN(CatalogueServiceTest)
#include "test_catalogue_service.moc"
