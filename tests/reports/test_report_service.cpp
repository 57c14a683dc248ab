// The business reports and the tax report over real HTTP, each figure worked out by hand from the
// records it comes from: a period from 15 February to 15 March 2026 (across a month and the
// 1 March financial-year boundary) for the portfolio report, and the VAT201 of the March–April
// 2026 tax period (standard-rated, zero-rated, exported and exempt sales, a credit note, input
// tax on an expense and on equipment, a payment to SARS that is not input tax) to the cent.
#include "ServerFixture.h"

#include <QJsonArray>
#include <QtTest>

class ReportServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QString token;
    qint64 pid = 0, local = 0, grocer = 0, abroad = 0, exempt = 0;
    QHash<QString, qint64> accounts;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    static double n(const QJsonValue& v) { return v.isString() ? v.toString().toDouble() : v.toDouble(); }

    qint64 client(const QString& company, const QString& country) {
        const auto a = server.call("POST", path("/clients"),
                                   {{"first_name", "Thandi"},
                                    {"last_name", "Mthembu"},
                                    {"email", "accounts@" + company.left(5).toLower() + ".co.za"},
                                    {"company", company},
                                    {"address", "12 Loop Street"},
                                    {"city", "Cape Town"},
                                    {"state", "Western Cape"},
                                    {"zip_code", "8001"},
                                    {"country", country}},
                                   token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("client").toObject().value("id").toInteger();
    }
    qint64 invoice(qint64 cid, const QString& status, const QString& issued, const QString& due, int rate,
                   const QString& price) {
        const auto a = server.call(
            "POST", path("/invoices"),
            {{"client_id", cid},
             {"status", status},
             {"issue_date", issued},
             {"due_date", due},
             {"tax_rate", rate},
             {"items", QJsonArray{QJsonObject{
                           {"description", "Plumbing work"}, {"quantity", 1}, {"unit_price", price}}}}},
            token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("invoice").toObject().value("id").toInteger();
    }
    void account(const QString& code, const QString& name, const QString& type) {
        const auto a =
            server.call("POST", path("/bookkeeping/accounts"),
                        {{"account_code", code}, {"account_name", name}, {"account_type", type}}, token);
        accounts.insert(name, data(a).value("account").toObject().value("id").toInteger());
    }
    // An entry of (account, debit, credit) lines.
    void post(const QString& date, const QString& text,
              const QList<std::tuple<QString, QString, QString>>& lines) {
        QJsonArray entries;
        for (const auto& [name, debit, credit] : lines)
            entries.append(QJsonObject{
                {"account_id", accounts.value(name)}, {"debit_amount", debit}, {"credit_amount", credit}});
        const auto a =
            server.call("POST", path("/bookkeeping/transactions"),
                        {{"transaction_date", date}, {"description", text}, {"entries", entries}}, token);
        QVERIFY2(a.status == 201 || a.status == 200, a.raw.constData());
    }
    QJsonObject sections(const QString& report, const QString& query) {
        const auto a = server.call("GET", path("/report/" + report + query), {}, token);
        if (a.status != 200) qWarning() << a.raw;
        return data(a).value("report").toObject().value("sections").toObject();
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        const QJsonObject me = server.registerUser("reports@mthembu.co.za");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
        local = client("Mthembu Plumbing (Pty) Ltd", "South Africa");
        grocer = client("Lindiwe Foods", "South Africa");
        abroad = client("Walvis Harbour Traders", "Namibia");
        const qint64 paid = invoice(local, "sent", "2026-02-20", "2026-02-27", 15, "10000.00"); // 11 500,00
        QCOMPARE(
            server.call("POST", path(QStringLiteral("/invoices/%1/record-payment").arg(paid)),
                        {{"amount", "11500.00"}, {"payment_date", "2026-02-25"}, {"payment_method", "eft"}},
                        token)
                    .status /
                100,
            2);
        invoice(grocer, "sent", "2026-03-05", "2026-03-12", 15, "5000.00"); // 5 750,00, past due
        invoice(local, "sent", "2026-03-10", "2099-02-01", 15, "800.00");   // 920,00
        invoice(abroad, "sent", "2026-03-12", "2099-02-01", 0, "3000.00");  // an export
        invoice(grocer, "sent", "2026-02-10", "2099-02-01", 15, "400.00");  // before the period
        invoice(local, "draft", "2026-03-01", "2099-02-01", 15, "999.00");  // a draft bills nothing
        exempt = invoice(grocer, "sent", "2026-03-14", "2099-02-01", 0, "1200.00");
        invoice(local, "sent", "2026-03-02", "2099-02-01", 0, "500.00"); // zero-rated at home
        QCOMPARE(server
                     .call("PUT", path(QStringLiteral("/tax/invoices/%1/vat-treatment").arg(exempt)),
                           {{"treatment", "exempt"}}, token)
                     .status,
                 200);

        account("1000", "Bank", "asset");
        account("1500", "Equipment", "asset");
        account("2200", "VAT", "liability");
        account("4000", "Sales", "revenue");
        account("6100", "Office expenses", "expense");
        post("2026-03-20", "Stationery",
             {{"Office expenses", "2000.00", "0"}, {"VAT", "300.00", "0"}, {"Bank", "0", "2300.00"}});
        post("2026-04-05", "Pipe bender",
             {{"Equipment", "10000.00", "0"}, {"VAT", "1500.00", "0"}, {"Bank", "0", "11500.00"}});
        post("2026-04-10", "Credit note CN-1 to Lindiwe Foods",
             {{"Sales", "1000.00", "0"}, {"VAT", "150.00", "0"}, {"Bank", "0", "1150.00"}});
        post("2026-03-25", "VAT paid to SARS", {{"VAT", "500.00", "0"}, {"Bank", "0", "500.00"}});
        post("2026-03-26", "Cash sale",
             {{"Bank", "230.00", "0"}, {"Sales", "0", "200.00"}, {"VAT", "0", "30.00"}});
        post("2026-05-02", "After the period",
             {{"Office expenses", "100.00", "0"}, {"VAT", "15.00", "0"}, {"Bank", "0", "115.00"}});
    }

    // Every figure from the invoices of 15 February to 15 March, whatever the page size.
    void reportOverAMonthAndYearBoundary() {
        const QJsonObject s = sections("revenue", "?from=2026-02-15&to=2026-03-15");
        const QJsonObject revenue = s["revenue"].toObject();
        QCOMPARE(n(revenue["total_billed"]), 22870.00);
        QCOMPARE(n(revenue["total_paid"]), 11500.00);
        QCOMPARE(n(revenue["outstanding"]), 11370.00);
        QCOMPARE(n(revenue["overdue"]), 5750.00);
        const QJsonObject status = s["invoices"]["by_status"].toObject();
        QCOMPARE(status["paid"]["count"].toInt(), 1);
        QCOMPARE(status["sent"]["count"].toInt(), 4);
        QCOMPARE(n(status["sent"]["amount"]), 5620.00);
        QCOMPARE(status["overdue"]["count"].toInt(), 1);
        QCOMPARE(status["draft"]["count"].toInt(), 1);
        QCOMPARE(n(s["invoices"]["overdue"]["amount"]), 5750.00);
        // The twelve months end with March; February holds the invoice before the period too.
        const QJsonArray months = s["invoices"]["monthly_last_12"].toArray();
        QCOMPARE(months.size(), 12);
        QCOMPARE(months.last()["ym"].toString(), "2026-03");
        QCOMPARE(n(months.last()["amount"]), 11370.00);
        QCOMPARE(months.last()["c"].toInt(), 5);
        QCOMPARE(n(months[10]["amount"]), 11960.00);
        const QJsonObject clients = s["clients"].toObject();
        QCOMPARE(clients["total_clients"].toInt(), 3);
        QCOMPARE(clients["clients_with_overdue_invoices"].toInt(), 1);
        const QJsonArray top = clients["top_clients"].toArray();
        QCOMPARE(top.size(), 3);
        QCOMPARE(top[0]["name"].toString(), "Mthembu Plumbing (Pty) Ltd");
        QCOMPARE(n(top[0]["revenue"]), 12920.00);
        QCOMPARE(n(top[1]["revenue"]), 6950.00);
        QCOMPARE(s["date_filter"]["start"].toString(), "2026-02-15");
        QVERIFY(!s["risk_flags"].toArray().isEmpty());
        QCOMPARE(s["portfolio_basics"]["data"]["id"].toInteger(), pid);
        // The same report behind every address.
        QCOMPARE(sections("services", "?from=2026-02-15&to=2026-03-15")["revenue"], s["revenue"]);
    }

    void presetsFollowTheFinancialYear() {
        const QDate today = ServerFixture::businessToday();
        const QDate yearStart(today.month() >= 3 ? today.year() : today.year() - 1, 3, 1);
        const QJsonObject year = sections("clients", "?range=this_year")["date_filter"].toObject();
        QCOMPARE(year["preset"].toString(), "this_year");
        QCOMPARE(year["start"].toString(), yearStart.toString(Qt::ISODate));
        QCOMPARE(year["end"].toString(), today.toString(Qt::ISODate));
        const QJsonObject month = sections("invoices", "")["date_filter"].toObject();
        QCOMPARE(month["preset"].toString(), "last_30d");
        QCOMPARE(month["start"].toString(), today.addDays(-29).toString(Qt::ISODate));
    }

    void refusals_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("field");
        QTest::newRow("unknown preset") << "?range=last_7d"
                                        << "range";
        QTest::newRow("one date") << "?from=2026-01-01"
                                  << "to";
        QTest::newRow("unreadable date") << "?from=2026-13-01&to=2026-12-31"
                                         << "from";
        QTest::newRow("end before start") << "?from=2026-03-01&to=2026-02-01"
                                          << "to";
    }
    void refusals() {
        QFETCH(QString, query);
        const auto a = server.call("GET", path("/report/revenue" + query), {}, token);
        QCOMPARE(a.status, 422);
        QFETCH(QString, field);
        QVERIFY2(a.body["errors"].toObject().contains(field), a.raw.constData());
    }

    // SARS's VAT201 for March–April 2026, worked by hand:
    //   box 1  = 5 750,00 + 920,00 − the credit note's 1 150,00 = 5 520,00; box 4 = 750 + 120 − 150 = 720,00
    //   box 2  = 500,00 zero-rated at home; 2A = 3 000,00 exported; 3 = 1 200,00 exempt
    //   box 14 = 1 500,00 on the pipe bender; 15 = 300,00 on stationery; 19 = 1 800,00
    //   box 20 = 720,00 − 1 800,00 = −1 080,00: refundable. The payment to SARS, the cash sale in the
    //   journal and the draft count nowhere.
    void vat201OfAWorkedPeriod() {
        const auto a = server.call("GET",
                                   path("/tax/report?portfolio_id=" + QString::number(pid) +
                                        "&start_date=2026-03-01&end_date=2026-04-30&date_field=issue_date"),
                                   {}, token);
        QCOMPARE(a.status, 200);
        const QJsonObject report = data(a);
        const QJsonObject boxes = report["vat201"]["boxes"].toObject();
        const QList<QPair<QString, double>> expected = {{"1", 5520.00},  {"1A", 0},       {"2", 500.00},
                                                        {"2A", 3000.00}, {"3", 1200.00},  {"4", 720.00},
                                                        {"4A", 0},       {"13", 720.00},  {"14", 1500.00},
                                                        {"15", 300.00},  {"19", 1800.00}, {"20", -1080.00}};
        for (const auto& [box, amount] : expected)
            QVERIFY2(qFuzzyCompare(n(boxes[box]) + 1, amount + 1),
                     qPrintable(box + ": " + QString::number(n(boxes[box]))));
        QCOMPARE(report["vat201"]["result"].toString(), "refundable");
        QCOMPARE(report["vat201"]["credit_notes"].toInt(), 1);
        // The tax invoices of the period by issue date, split by paid, unpaid and overdue.
        QCOMPARE(report["totals"]["invoice_count"].toInt(), 5);
        QCOMPARE(n(report["totals"]["subtotal"]), 10500.00);
        QCOMPARE(n(report["totals"]["tax"]), 870.00);
        QCOMPARE(report["by_status"]["overdue"]["count"].toInt(), 1);
        QCOMPARE(n(report["by_status"]["overdue"]["tax"]), 750.00);
        QCOMPARE(report["by_status"]["unpaid"]["count"].toInt(), 4);
        QCOMPARE(report["items"].toArray().size(), 5);
        QCOMPARE(report["items"][0]["issue_date"].toString(), "2026-03-02");
    }

    void vatTreatmentFitsTheInvoice() {
        const auto charged =
            server.call("PUT", path("/tax/invoices/1/vat-treatment"), {{"treatment", "exempt"}}, token);
        QCOMPARE(charged.status, 422); // the first invoice charged VAT
        QVERIFY(charged.body["errors"].toObject().contains("treatment"));
        QCOMPARE(server
                     .call("PUT", path(QStringLiteral("/tax/invoices/%1/vat-treatment").arg(exempt)),
                           {{"treatment", "standard"}}, token)
                     .status,
                 422);
        QCOMPARE(server
                     .call("PUT", path(QStringLiteral("/tax/invoices/%1/vat-treatment").arg(exempt)),
                           {{"treatment", "gift"}}, token)
                     .status,
                 422);
    }

    void vatCategoryGivesThePeriods() {
        const auto saved = server.call("PUT", path("/tax/vat-settings"), {{"vat_category", "C"}}, token);
        QCOMPARE(saved.status, 200);
        const QJsonObject s = data(server.call("GET", path("/tax/vat-settings"), {}, token));
        QCOMPARE(s["vat_category"].toString(), "C");
        const QDate today = ServerFixture::businessToday();
        QCOMPARE(s["periods"][0]["start"].toString(),
                 QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
        QCOMPARE(s["periods"].toArray().size(), 12);
        QCOMPARE(server.call("PUT", path("/tax/vat-settings"), {{"vat_category", "Z"}}, token).status, 422);
    }

    // Another portfolio's member sees nothing of these figures, and cannot mark its invoices.
    void anotherPortfolioGets404() {
        const QJsonObject other = server.registerUser("outsider@karoo.co.za");
        const QString bearer = other.value("tokens").toObject().value("access_token").toString();
        QCOMPARE(server.call("GET", path("/report/revenue"), {}, bearer).status, 404);
        QCOMPARE(server.call("GET", path("/tax/report"), {}, bearer).status, 404);
        QCOMPARE(server
                     .call("PUT", path(QStringLiteral("/tax/invoices/%1/vat-treatment").arg(exempt)),
                           {{"treatment", "zero_rated"}}, bearer)
                     .status,
                 404);
        const qint64 theirs = other.value("portfolio").toObject().value("id").toInteger();
        QCOMPARE(
            server
                .call("PUT",
                      QStringLiteral("/portfolios/%1/tax/invoices/%2/vat-treatment").arg(theirs).arg(exempt),
                      {{"treatment", "zero_rated"}}, bearer)
                .status,
            404);
    }
};

QTEST_GUILESS_MAIN(ReportServiceTest)
#include "test_report_service.moc"
