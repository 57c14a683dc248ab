// The invoice service over real HTTP: the invoice arithmetic as stored, the
// list's filters, sort and pages, editing, payments and credits (two at once
// included), the figures over every invoice, and what the portfolio and its
// clients show of them.
#include "Money.h"
#include "PdfFixture.h"
#include "ServerFixture.h"

#include <QDate>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QtTest>

using Lines = QList<QPair<QString, QString>>; // quantity, unit price
Q_DECLARE_METATYPE(Lines)

class InvoiceServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QString token;
    qint64 pid = 0;
    QString base;
    qint64 thandi = 0, pieter = 0;

    static QString day(int offset) {
        return ServerFixture::businessToday().addDays(offset).toString("yyyy-MM-dd");
    }

    qint64 makeClient(const QString& first, const QString& last, const QString& company) {
        const auto a = server.call("POST", QStringLiteral("/portfolios/%1/clients").arg(pid),
                                   {{"first_name", first},
                                    {"last_name", last},
                                    {"email", first.toLower() + "@example.co.za"},
                                    {"company", company},
                                    {"address", "12 Long Street"},
                                    {"city", "Cape Town"},
                                    {"state", "Western Cape"},
                                    {"zip_code", "8001"},
                                    {"country", "South Africa"}},
                                   token);
        return a.body.value("data").toObject().value("client").toObject().value("id").toInteger();
    }
    static QJsonArray items(const Lines& lines) {
        QJsonArray out;
        for (qsizetype i = 0; i < lines.size(); ++i)
            out.append(QJsonObject{{"description", QStringLiteral("Line %1").arg(i + 1)},
                                   {"quantity", lines[i].first},
                                   {"unit_price", lines[i].second}});
        return out;
    }
    ServerFixture::Answer create(const QJsonObject& extra) {
        QJsonObject body{{"client_id", thandi}, {"status", "sent"}, {"issue_date", day(0)},
                         {"due_date", day(14)}, {"tax_rate", 15},   {"items", items({{"1", "100.00"}})}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        return server.call("POST", base, body, token);
    }
    QJsonObject created(const QJsonObject& extra) {
        const auto a = create(extra);
        if (a.status != 201) qWarning() << a.raw;
        return a.body.value("data").toObject().value("invoice").toObject();
    }
    QString path(qint64 iid, const QString& tail = {}) {
        return QStringLiteral("%1/%2%3").arg(base).arg(iid).arg(tail);
    }
    QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    QJsonObject list(const QList<QPair<QString, QString>>& query) {
        QUrlQuery q;
        for (const auto& [k, v] : query)
            q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
        return data(server.call("GET", base + "?" + q.toString(QUrl::FullyEncoded), {}, token));
    }
    // Sends the same POST several times at once and answers the statuses.
    QList<int> together(const QString& route, const QList<QJsonObject>& bodies) {
        QNetworkAccessManager network;
        QList<QNetworkReply*> replies;
        for (const QJsonObject& body : bodies) {
            QNetworkRequest req(QUrl(server.baseUrl() + route));
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            replies << network.post(req, QJsonDocument(body).toJson());
        }
        QList<int> statuses;
        for (QNetworkReply* r : replies) {
            if (!r->isFinished()) {
                QEventLoop loop;
                connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
                loop.exec();
            }
            statuses << r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r->deleteLater();
        }
        return statuses;
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(pdf.start("invoice-key")); // a resent invoice carries its PDF
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "invoice-key");
        QVERIFY(server.start({"--public"}));
        const QJsonObject owner = server.registerUser("invoices@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        base = QStringLiteral("/portfolios/%1/invoices").arg(pid);
        thandi = makeClient("Thandi", "Mokoena", "Mokoena Bakery");
        pieter = makeClient("Pieter", "van der Merwe", "Karoo Solar (Pty) Ltd");
        QVERIFY(thandi > 0 && pieter > 0);
    }

    void arithmetic_data() {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");
        QTest::newRow("0.125 goes up") << Lines{{"0.125", "1.00"}} << "0"
                                       << "0"
                                       << "0.13"
                                       << "0.00"
                                       << "0.13";
        QTest::newRow("2.675 goes up") << Lines{{"2.675", "1.00"}} << "0"
                                       << "0"
                                       << "2.68"
                                       << "0.00"
                                       << "2.68";
        QTest::newRow("1.005 goes up") << Lines{{"1.005", "1"}} << "0"
                                       << "0"
                                       << "1.01"
                                       << "0.00"
                                       << "1.01";
        QTest::newRow("2 x 10.125") << Lines{{"10.125", "2"}} << "0"
                                    << "0"
                                    << "20.25"
                                    << "0.00"
                                    << "20.25";
        QTest::newRow("tax half goes up") << Lines{{"1", "0.10"}} << "15"
                                          << "0"
                                          << "0.10"
                                          << "0.02"
                                          << "0.12";
        QTest::newRow("each line rounded, then summed") << Lines(40, {"0.3333", "0.10"}) << "15"
                                                        << "0"
                                                        << "1.20"
                                                        << "0.18"
                                                        << "1.38";
        QTest::newRow("VAT at 15 %") << Lines{{"3", "1499.99"}, {"1.5", "850"}} << "15"
                                     << "0"
                                     << "5774.97"
                                     << "866.25"
                                     << "6641.22";
        QTest::newRow("0 % tax") << Lines{{"2", "250.00"}} << "0"
                                 << "0"
                                 << "500.00"
                                 << "0.00"
                                 << "500.00";
        QTest::newRow("100 % tax") << Lines{{"2", "250.00"}} << "100"
                                   << "0"
                                   << "500.00"
                                   << "500.00"
                                   << "1000.00";
        QTest::newRow("fractional rate") << Lines{{"1", "200"}} << "15.5"
                                         << "10"
                                         << "200.00"
                                         << "29.45"
                                         << "219.45";
        QTest::newRow("VAT on the value after the discount") << Lines{{"1", "100"}} << "15"
                                                             << "15"
                                                             << "100.00"
                                                             << "12.75"
                                                             << "97.75";
        QTest::newRow("discount beyond the total") << Lines{{"1", "100"}} << "15"
                                                   << "200"
                                                   << "100.00"
                                                   << "0.00"
                                                   << "-100.00";
        QTest::newRow("ten billion rand") << Lines{{"1", "10000000000.00"}} << "15"
                                          << "0"
                                          << "10000000000.00"
                                          << "1500000000.00"
                                          << "11500000000.00";
        QTest::newRow("large quantity and price") << Lines{{"999999.9999", "9999.99"}} << "15"
                                                  << "0"
                                                  << "9999989999.00"
                                                  << "1499998499.85"
                                                  << "11499988498.85";
        QTest::newRow("no lines") << Lines{} << "15"
                                  << "0"
                                  << "0.00"
                                  << "0.00"
                                  << "0.00";
    }
    void arithmetic() {
        QFETCH(Lines, lines);
        QFETCH(QString, rate);
        QFETCH(QString, discount);
        const QJsonObject inv =
            created({{"items", items(lines)}, {"tax_rate", rate}, {"discount_amount", discount}});
        QTEST(inv.value("subtotal").toString(), "subtotal");
        QTEST(inv.value("tax_amount").toString(), "tax");
        QTEST(inv.value("total_amount").toString(), "total");
        // what was stored reads back the same
        const QJsonObject again = data(server.call("GET", path(inv.value("id").toInteger()), {}, token))
                                      .value("invoice")
                                      .toObject();
        QTEST(again.value("total_amount").toString(), "total");
        QCOMPARE(again.value("items").toArray().size(), lines.size());
    }

    void linesWithoutDescriptionDoNotCount() {
        const QJsonObject inv = created(
            {{"items",
              QJsonArray{QJsonObject{{"description", "Bread"}, {"quantity", 2}, {"unit_price", "12.50"}},
                         QJsonObject{{"description", "  "}, {"quantity", 1}, {"unit_price", 99}}}},
             {"tax_rate", 0}});
        QCOMPARE(inv.value("subtotal").toString(), "25.00");
        QCOMPARE(inv.value("items").toArray().size(), 1);
        QCOMPARE(inv.value("items").toArray().first().toObject().value("quantity").toString(), "2.00");
    }

    void refusedForms_data() {
        QTest::addColumn<QJsonObject>("form");
        QTest::addColumn<QString>("field");
        QTest::newRow("no client") << QJsonObject{{"client_id", 0}} << "client_id";
        QTest::newRow("client of no one here") << QJsonObject{{"client_id", 999999}} << "client_id";
        QTest::newRow("overdue is shown, not stored") << QJsonObject{{"status", "overdue"}} << "status";
        QTest::newRow("unknown status") << QJsonObject{{"status", "settled"}} << "status";
        QTest::newRow("paid with nothing received") << QJsonObject{{"status", "paid"}} << "status";
        QTest::newRow("price with five decimals")
            << QJsonObject{{"items",
                            QJsonArray{QJsonObject{{"description", "x"}, {"unit_price", "0.12345"}}}}}
            << "items.0.unit_price";
        QTest::newRow("quantity unreadable")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"description", "x"}, {"quantity", "abc"}}}}}
            << "items.0.quantity";
        QTest::newRow("negative quantity")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"description", "x"}, {"quantity", "-1"}}}}}
            << "items.0.quantity";
        QTest::newRow("negative price")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"description", "x"}, {"unit_price", "-5"}}}}}
            << "items.0.unit_price";
        QTest::newRow("tax over 100") << QJsonObject{{"tax_rate", 100.01}} << "tax_rate";
        QTest::newRow("negative discount") << QJsonObject{{"discount_amount", -1}} << "discount_amount";
        QTest::newRow("bad due date") << QJsonObject{{"due_date", "31/12/2026"}} << "due_date";
        QTest::newRow("beyond what money holds")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"description", "x"},
                                                            {"quantity", "999999999"},
                                                            {"unit_price", "999999999999"}}}}}
            << "items";
    }
    void refusedForms() {
        QFETCH(QJsonObject, form);
        QFETCH(QString, field);
        const auto a = create(form);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.constData());
    }

    void numbersAreUniquePerPortfolio() {
        const QJsonObject first = created({{"invoice_number", "NK-2026-001"}});
        QCOMPARE(first.value("invoice_number").toString(), "NK-2026-001");
        const auto again = create({{"invoice_number", "NK-2026-001"}});
        QCOMPARE(again.status, 422);
        QVERIFY(again.body.value("errors").toObject().contains("invoice_number"));
        // numbers chosen by the service never repeat, also when asked for at once
        // (a server under load may answer 503 "busy" instead of waiting: refused, never half done)
        const QList<int> statuses = together(
            base, QList<QJsonObject>(6, QJsonObject{{"client_id", pieter}, {"items", items({{"1", "5"}})}}));
        QVERIFY(statuses.count(201) >= 1);
        QCOMPARE(statuses.count(201) + statuses.count(503), 6);
        QSet<QString> numbers;
        const QJsonArray all = list({{"per_page", "500"}}).value("invoices").toArray();
        for (const QJsonValue& v : all)
            numbers.insert(v.toObject().value("invoice_number").toString());
        QCOMPARE(numbers.size(), all.size());
    }

    // One series per portfolio from the service: shown before creation, never given twice even after a
    // deletion, and moved past a number of the series typed by hand.
    // Unit prices to four decimals; each line total is rounded half-up to the cent.
    void unitPricesBelowACent_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("line");
        QTest::newRow("1 × 0,125") << "1"
                                   << "0.125"
                                   << "0.13";
        QTest::newRow("2 × 10,125") << "2"
                                    << "10.125"
                                    << "20.25";
        QTest::newRow("3 × 0,3333") << "3"
                                    << "0.3333"
                                    << "1.00";
        QTest::newRow("1,5 × 21,4999 litres") << "1.5"
                                              << "21.4999"
                                              << "32.25";
    }
    void unitPricesBelowACent() {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, line);
        const QJsonObject inv = created(
            {{"tax_rate", 0},
             {"items", QJsonArray{QJsonObject{
                           {"description", "Diesel"}, {"quantity", quantity}, {"unit_price", price}}}}});
        const QJsonObject item = inv.value("items").toArray().first().toObject();
        QCOMPARE(item.value("unit_price").toString(), price);
        QCOMPARE(item.value("total_price").toString(), line);
        QCOMPARE(inv.value("total_amount").toString(), line);
    }

    void numberSeriesNeverRepeats() {
        const auto next = [this] {
            return data(server.call("GET", base + "/next-number", {}, token))
                .value("invoice_number")
                .toString();
        };
        const QString shown = next();
        QVERIFY(shown.startsWith("INV-"));
        const QJsonObject a = created({{"status", "draft"}}); // only a draft may be deleted
        QCOMPARE(a.value("invoice_number").toString(), shown);
        QCOMPARE(server.call("DELETE", path(a.value("id").toInteger()), {}, token).status, 200);
        const QJsonObject b = created({});
        QVERIFY(b.value("invoice_number").toString() != shown);
        const int typed = b.value("invoice_number").toString().mid(4).toInt() + 5;
        created({{"invoice_number", QString("INV-%1").arg(typed, 5, 10, QChar('0'))}});
        QCOMPARE(next(), QString("INV-%1").arg(typed + 1, 5, 10, QChar('0')));
    }

    void editReplacesLinesInOrder() {
        const QJsonObject inv = created({{"items", items({{"1", "10"}, {"2", "20"}, {"3", "30"}})},
                                         {"invoice_number", "EDIT-1"},
                                         {"status", "draft"}}); // an issued one is credited instead
        const qint64 iid = inv.value("id").toInteger();
        const QJsonArray newLines{
            QJsonObject{{"description", "Website design"}, {"quantity", "1.5"}, {"unit_price", "850.00"}},
            QJsonObject{{"description", "Hosting (12 months)"}, {"quantity", 12}, {"unit_price", 99.99}}};
        const auto a = server.call("PATCH", path(iid),
                                   {{"items", newLines},
                                    {"tax_rate", "15"},
                                    {"discount_amount", "100"},
                                    {"invoice_number", "CHANGED"},
                                    {"subtotal", "1"},
                                    {"total_amount", "1"},
                                    {"client_id", pieter},
                                    {"issue_date", day(20)}},
                                   token);
        QCOMPARE(a.status, 200);
        const QJsonObject e = data(a).value("invoice").toObject();
        QCOMPARE(e.value("invoice_number").toString(), "EDIT-1"); // read-only after creation
        QCOMPARE(e.value("client_id").toInteger(), pieter);
        QCOMPARE(e.value("client_company").toString(), "Karoo Solar (Pty) Ltd");
        QCOMPARE(e.value("subtotal").toString(),
                 "2474.88"); // the service's own arithmetic, not the figures sent
        QCOMPARE(e.value("tax_amount").toString(), "356.23"); // 15 % of 2 474,88 − 100
        QCOMPARE(e.value("total_amount").toString(), "2731.11");
        const QJsonArray stored = e.value("items").toArray();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0].toObject().value("description").toString(), "Website design");
        QCOMPARE(stored[0].toObject().value("sort_order").toInt(), 0);
        QCOMPARE(stored[1].toObject().value("total_price").toString(), "1199.88");
        QCOMPARE(e.value("due_date").toString(),
                 day(27)); // the due date before the new issue date moved a week after it
        // an update that leaves the lines out keeps them and their totals
        const QJsonObject n =
            data(server.call("PATCH", path(iid), {{"notes", "Thank you for your business"}}, token))
                .value("invoice")
                .toObject();
        QCOMPARE(n.value("items").toArray().size(), 2);
        QCOMPARE(n.value("total_amount").toString(), "2731.11");
        // a line may link only a product of this portfolio, on an edit as on creation
        const auto foreign = server.call(
            "PATCH", path(iid),
            {{"items",
              QJsonArray{QJsonObject{{"description", "x"}, {"unit_price", "1"}, {"service_id", 999999}}}}},
            token);
        QCOMPARE(foreign.status, 422);
        QVERIFY(foreign.body.value("errors").toObject().contains("items.0.service_id"));
    }

    void partPaymentThenTheRest() {
        const QJsonObject inv = created({{"items", items({{"1", "1000"}})}}); // 1150.00
        const qint64 iid = inv.value("id").toInteger();
        const QJsonObject pay{
            {"amount", "400"}, {"payment_date", day(0)}, {"payment_method", "eft"}, {"notes", "Deposit"}};
        QCOMPARE(server.call("POST", path(iid, "/record-payment"), pay, token).status, 200);
        QJsonObject now = data(server.call("GET", path(iid), {}, token)).value("invoice").toObject();
        QCOMPARE(now.value("status").toString(), "sent");
        QCOMPARE(now.value("balance_due").toString(), "750.00");
        QVERIFY(now.value("paid_at").isNull());
        const auto over =
            server.call("POST", path(iid, "/record-payment"),
                        {{"amount", "750.01"}, {"payment_date", day(0)}, {"payment_method", "cash"}}, token);
        QCOMPARE(over.status, 422);
        QVERIFY2(over.body.value("message").toString().contains("750,00"), over.raw.constData());
        // marking it paid by hand while money is owed is refused
        QCOMPARE(server.call("PATCH", path(iid), {{"status", "paid"}}, token).status, 422);
        const auto rest =
            server.call("POST", path(iid, "/record-payment"),
                        {{"amount", 750}, {"payment_date", day(0)}, {"payment_method", "cash"}}, token);
        QCOMPARE(rest.status, 200);
        now = data(rest).value("invoice").toObject();
        QCOMPARE(now.value("status").toString(), "paid");
        QVERIFY(!now.value("paid_at").toString().isEmpty());
        QCOMPARE(server
                     .call("POST", path(iid, "/record-payment"),
                           {{"amount", 1}, {"payment_date", day(0)}, {"payment_method", "cash"}}, token)
                     .status,
                 422);
        // the total cannot fall below what was received
        QCOMPARE(server.call("PATCH", path(iid), {{"discount_amount", 1}}, token).status, 422);
        // transactions, with the status filter in any case
        for (const char* status : {"COMPLETE", "complete", "Complete"}) {
            const QJsonObject t = data(server.call(
                "GET", path(iid, QStringLiteral("/payment-transactions?limit=100&status=%1").arg(status)), {},
                token));
            QCOMPARE(t.value("items").toArray().size(), 2);
        }
        QCOMPARE(data(server.call("GET", path(iid, "/payment-transactions?status=pending"), {}, token))
                     .value("items")
                     .toArray()
                     .size(),
                 0);
        // money received stays on record
        QCOMPARE(server.call("DELETE", path(iid), {}, token).status, 422);
    }

    void badPayments_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("zero") << QJsonObject{{"amount", 0},
                                             {"payment_date", day(0)},
                                             {"payment_method", "eft"}}
                              << "amount";
        QTest::newRow("three decimals")
            << QJsonObject{{"amount", "1.005"}, {"payment_date", day(0)}, {"payment_method", "eft"}}
            << "amount";
        QTest::newRow("no date") << QJsonObject{{"amount", 5}, {"payment_method", "eft"}} << "payment_date";
        QTest::newRow("unknown method")
            << QJsonObject{{"amount", 5}, {"payment_date", day(0)}, {"payment_method", "cheque"}}
            << "payment_method";
    }
    void badPayments() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        const qint64 iid = created({}).value("id").toInteger();
        const auto a = server.call("POST", path(iid, "/record-payment"), body, token);
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains(field));
    }

    void paymentsAtOnceNeverOverpay() {
        const qint64 iid =
            created({{"items", items({{"1", "100"}})}, {"tax_rate", 0}}).value("id").toInteger();
        const QJsonObject thirty{{"amount", 30}, {"payment_date", day(0)}, {"payment_method", "eft"}};
        const QList<int> statuses = together(path(iid, "/record-payment"), QList<QJsonObject>(8, thirty));
        // at most three fit; a server under load may answer 503 "busy" (refused, nothing stored)
        QVERIFY(statuses.count(200) >= 1 && statuses.count(200) <= 3);
        QCOMPARE(statuses.count(200) + statuses.count(422) + statuses.count(503), 8);
        QJsonObject inv = data(server.call("GET", path(iid), {}, token)).value("invoice").toObject();
        QCOMPARE(Money::fromJsonOrZero(inv.value("amount_paid")).cents(),
                 statuses.count(200) * 3000LL); // none lost
        // what is left, asked for four times at once: one is taken, the invoice is paid
        const QJsonObject rest{{"amount", Money::fromJsonOrZero(inv.value("balance_due")).toJson()},
                               {"payment_date", day(0)},
                               {"payment_method", "cash"}};
        const QList<int> last = together(path(iid, "/record-payment"), QList<QJsonObject>(4, rest));
        QVERIFY(last.count(200) <= 1);
        if (last.count(200) == 0)
            QCOMPARE(server.call("POST", path(iid, "/record-payment"), rest, token).status, 200);
        inv = data(server.call("GET", path(iid), {}, token)).value("invoice").toObject();
        QCOMPARE(inv.value("status").toString(), "paid");
        QCOMPARE(inv.value("amount_paid").toString(), "100.00");
        QCOMPARE(data(server.call("GET", path(iid, "/payment-transactions"), {}, token))
                     .value("items")
                     .toArray()
                     .size(),
                 statuses.count(200) + 1);
    }

    void creditFromTheClientsBalance() {
        const qint64 cid = makeClient("Aisha", "Patel", "Patel Logistics");
        const QString credits = QStringLiteral("/portfolios/%1/clients/%2/credits").arg(pid).arg(cid);
        QCOMPARE(server.call("POST", credits + "/add", {{"amount", "300.00"}}, token).status, 200);
        const qint64 iid = created({{"client_id", cid}, {"items", items({{"1", "400"}})}, {"tax_rate", 0}})
                               .value("id")
                               .toInteger();
        const auto tooMuch = server.call("POST", path(iid, "/apply-credit"), {{"amount", "300.01"}}, token);
        QCOMPARE(tooMuch.status, 422);
        QVERIFY2(tooMuch.body.value("message").toString().contains("300,00"), tooMuch.raw.constData());
        // two applications at once of 200 each: the balance holds one
        const QList<int> statuses =
            together(path(iid, "/apply-credit"), QList<QJsonObject>(2, QJsonObject{{"amount", 200}}));
        QVERIFY(statuses.count(200) <= 1);
        if (statuses.count(200) == 0)
            QCOMPARE(server.call("POST", path(iid, "/apply-credit"), {{"amount", 200}}, token).status, 200);
        QCOMPARE(data(server.call("GET", credits, {}, token)).value("balance").toDouble(), 100.0);
        QCOMPARE(data(server.call("GET", path(iid), {}, token))
                     .value("invoice")
                     .toObject()
                     .value("balance_due")
                     .toString(),
                 "200.00");
        const QJsonArray history =
            data(server.call("GET", credits + "/history", {}, token)).value("history").toArray();
        QCOMPARE(history.first().toObject().value("type").toString(), "apply");
        // more than the invoice still owes is refused even with credit to spare
        QCOMPARE(server.call("POST", credits + "/add", {{"amount", "500"}}, token).status, 200);
        QCOMPARE(server.call("POST", path(iid, "/apply-credit"), {{"amount", "200.01"}}, token).status, 422);
        const auto last = server.call("POST", path(iid, "/apply-credit"),
                                      {{"amount", "200"}, {"payment_date", day(0)}}, token);
        QCOMPARE(last.status, 200);
        QCOMPARE(data(last).value("invoice").toObject().value("status").toString(), "paid");
        QCOMPARE(data(server.call("GET", credits, {}, token)).value("balance").toDouble(), 400.0);
    }

    void resendAndDelete() {
        const qint64 draft = created({{"status", "draft"}}).value("id").toInteger();
        const auto refused = server.call("POST", path(draft, "/resend"), {}, token);
        QCOMPARE(refused.status, 422);
        QVERIFY(refused.body.value("message").toString().contains("draft", Qt::CaseInsensitive));
        const QJsonObject sent = created({{"invoice_number", "SEND-1"}});
        const auto ok = server.call("POST", path(sent.value("id").toInteger(), "/resend"), {}, token);
        QCOMPARE(ok.status, 200);
        QVERIFY(!data(ok).value("invoice").toObject().value("sent_at").toString().isEmpty());
        // Sent twice, the message carries the same pay link: the token is made once.
        QCOMPARE(server.call("POST", path(sent.value("id").toInteger(), "/resend"), {}, token).status, 200);
        QStringList links;
        const QRegularExpression link("/v1/public/invoice/([A-Za-z0-9_-]{43})/pay");
        for (const QJsonValue& m : server.outbox())
            if (m.toObject().value("subject").toString().contains("SEND-1") &&
                m.toObject().value("to").toString() == "thandi@example.co.za")
                links << link.match(m.toObject().value("body").toString()).captured(1);
        QCOMPARE(links.size(), 2);
        QVERIFY(!links[0].isEmpty());
        // Each carries the invoice's PDF.
        for (const QJsonValue& m : server.outbox())
            if (m.toObject().value("subject").toString().contains("SEND-1"))
                QCOMPARE(m.toObject()
                             .value("attachments")
                             .toArray()
                             .first()
                             .toObject()
                             .value("file_name")
                             .toString(),
                         QString("SEND-1.pdf"));
        QCOMPARE(links[1], links[0]);
        QCOMPARE(server.call("DELETE", path(draft), {}, token).status, 200);
        QCOMPARE(server.call("GET", path(draft), {}, token).status, 404);
    }

    // A portfolio of its own with more invoices than one page: every figure counts all of them.
    void figuresAndFiltersOverEveryInvoice() {
        const QJsonObject owner = server.registerUser("figures@example.co.za");
        const QString savedToken = token, savedBase = base;
        const qint64 savedPid = pid, savedThandi = thandi;
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        base = QStringLiteral("/portfolios/%1/invoices").arg(pid);
        thandi = makeClient("Sipho", "Dlamini", "Dlamini Motors");
        const qint64 other = makeClient("Megan", "Botha", "Botha Farms");
        const auto make = [&](qint64 client, const QString& status, int issued, int due,
                              const QString& price) {
            return created({{"client_id", client},
                            {"status", status},
                            {"issue_date", day(issued)},
                            {"due_date", day(due)},
                            {"tax_rate", 0},
                            {"items", items({{"1", price}})}})
                .value("id")
                .toInteger();
        };
        const QJsonObject pay{{"amount", 100}, {"payment_date", day(0)}, {"payment_method", "eft"}};
        for (int i = 0; i < 10; ++i)
            QCOMPARE(
                server.call("POST", path(make(thandi, "sent", -5, 10, "100"), "/record-payment"), pay, token)
                    .status,
                200);
        for (int i = 0; i < 6; ++i)
            make(other, "sent", -2, 30, "200");
        qint64 late = 0;
        for (int i = 0; i < 4; ++i)
            late = make(thandi, i % 2 ? "pending" : "sent", -40, -10, "50");
        QCOMPARE(server
                     .call("POST", path(late, "/record-payment"),
                           {{"amount", 20}, {"payment_date", day(0)}, {"payment_method", "cash"}}, token)
                     .status,
                 200);
        for (int i = 0; i < 3; ++i)
            make(other, "draft", 0, 7, "10");
        for (int i = 0; i < 2; ++i)
            make(other, "draft", -30, -3, "30");

        const QJsonObject s = data(server.call("GET", base + "/summary", {}, token));
        const QJsonObject f = s.value("figures").toObject();
        // Money received, the part-payment of a late invoice included.
        QCOMPARE(f.value("total_revenue").toString(), "1020.00");
        QCOMPARE(f.value("paid_this_month").toString(), "1020.00");
        QCOMPARE(f.value("outstanding").toString(),
                 "1380.00");                               // what is still owed on sent and pending invoices
        QCOMPARE(f.value("overdue").toString(), "180.00"); // a draft past its due date is owed by nobody
        const QJsonObject counts = s.value("status_counts").toObject();
        QCOMPARE(counts.value("paid").toObject().value("count").toInt(), 10);
        QCOMPARE(counts.value("overdue").toObject().value("count").toInt(), 4);
        QCOMPARE(counts.value("sent").toObject().value("count").toInt(), 6);
        QCOMPARE(counts.value("draft").toObject().value("count").toInt(), 5);
        const QJsonObject ring = s.value("status_amounts").toObject();
        // The ring by the same rule: received, owed late, owed not yet due.
        QCOMPARE(ring.value("paid").toString(), "1020.00");
        QCOMPARE(ring.value("overdue").toString(), "180.00");
        QCOMPARE(ring.value("unpaid").toString(), "1200.00");
        qint64 charted = 0, expected = 0;
        for (const QJsonValue& m : s.value("monthly").toArray())
            charted += qRound64((m.toObject().value("paid").toString().toDouble() +
                                 m.toObject().value("unpaid").toString().toDouble()) *
                                100);
        for (const auto& [offset, cents] :
             QList<QPair<int, qint64>>{{-5, 100000}, {-2, 120000}, {-40, 20000}, {0, 3000}, {-30, 6000}})
            if (ServerFixture::businessToday().addDays(offset).year() ==
                ServerFixture::businessToday().year())
                expected += cents;
        QCOMPARE(s.value("monthly").toArray().size(), 12);
        QCOMPARE(charted, expected);

        using Q = QList<QPair<QString, QString>>;
        const auto total = [&](const Q& q) {
            return list(q).value("pagination").toObject().value("total").toInt();
        };
        QCOMPARE(total({}), 25);
        QCOMPARE(total({{"status", "overdue"}}), 4);
        QCOMPARE(total({{"status", "sent"}}), 6); // the late ones are shown overdue
        QCOMPARE(total({{"status", "Draft"}}), 5);
        QCOMPARE(total({{"status", "PAID"}}), 10);
        QCOMPARE(total({{"client_id", QString::number(other)}}), 11);
        QCOMPARE(total({{"search", "dlamini"}}), 14);
        QCOMPARE(total({{"search", "botha farms"}}), 11);
        QCOMPARE(total({{"search", "INV-00025"}}), 1);
        QCOMPARE(total({{"search", "%"}}), 0);
        QCOMPARE(server.call("GET", base + "?status=late", {}, token).status, 422);
        QCOMPARE(
            server
                .call("GET", base + "?sort=" + QUrl::toPercentEncoding("id; DROP TABLE invoices"), {}, token)
                .status,
            422);
        const QJsonObject page4 = list({{"page", "4"}, {"per_page", "8"}});
        QCOMPARE(page4.value("invoices").toArray().size(), 1);
        QCOMPARE(page4.value("pagination").toObject().value("pages").toInt(), 4);
        QCOMPARE(list({{"sort", "total_amount DESC"}, {"per_page", "1"}})
                     .value("invoices")
                     .toArray()
                     .first()
                     .toObject()
                     .value("total_amount")
                     .toString(),
                 "200.00");

        // the portfolio's own figures agree
        const QJsonObject detail =
            data(server.call("GET", QStringLiteral("/portfolios/%1").arg(pid), {}, token))
                .value("portfolio")
                .toObject();
        const QJsonObject stats = detail.value("stats").toObject();
        QCOMPARE(stats.value("total_invoices").toInt(), 25);
        QCOMPARE(stats.value("total_revenue").toString(), "1020.00");
        QCOMPARE(stats.value("pending_amount").toString(), "1380.00");
        QCOMPARE(stats.value("overdue_amount").toString(), "180.00");
        QCOMPARE(detail.value("recent_activity").toArray().first().toObject().value("type").toString(),
                 "invoice");
        const QJsonObject row = data(server.call("GET", "/portfolios", {}, token))
                                    .value("portfolios")
                                    .toArray()
                                    .first()
                                    .toObject();
        QCOMPARE(row.value("invoice_count").toInt(), 25);
        QCOMPARE(row.value("total_revenue").toString(), "1020.00");

        // a portfolio with invoices, payments and clients is deleted whole
        QCOMPARE(server.call("DELETE", QStringLiteral("/portfolios/%1").arg(pid), {}, token).status, 200);

        token = savedToken, base = savedBase, pid = savedPid, thandi = savedThandi;
    }

    // The client screens' figures come from the invoices: totals, aging, top customers, recency, details and
    // timeline.
    void clientFiguresAgreeWithInvoices() {
        const QJsonObject owner = server.registerUser("clientfigures@example.co.za");
        const QString savedToken = token, savedBase = base;
        const qint64 savedPid = pid;
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        base = QStringLiteral("/portfolios/%1/invoices").arg(pid);
        const QString clients = QStringLiteral("/portfolios/%1/clients").arg(pid);
        const qint64 lindiwe = makeClient("Lindiwe", "Zulu", "Zulu Catering");
        const qint64 johan = makeClient("Johan", "Smit", "Smit Plumbing");
        const qint64 kagiso = makeClient("Kagiso", "Molefe", "Molefe Transport");
        const auto make = [&](qint64 client, const QString& status, int issued, const QString& price) {
            return created({{"client_id", client},
                            {"status", status},
                            {"issue_date", day(issued)},
                            {"due_date", day(issued + 30)},
                            {"tax_rate", 0},
                            {"items", items({{"1", price}})}})
                .value("id")
                .toInteger();
        };
        const qint64 paid = make(lindiwe, "sent", -3, "1000");
        QCOMPARE(server
                     .call("POST", path(paid, "/record-payment"),
                           {{"amount", 1000}, {"payment_date", day(0)}, {"payment_method", "eft"}}, token)
                     .status,
                 200);
        const qint64 part = make(lindiwe, "sent", -45, "500"); // 31-60 days old, 300 owed
        QCOMPARE(server
                     .call("POST", path(part, "/record-payment"),
                           {{"amount", 200}, {"payment_date", day(-1)}, {"payment_method", "cash"}}, token)
                     .status,
                 200);
        make(lindiwe, "draft", 0, "999");    // a draft is not billed
        make(johan, "pending", -100, "250"); // 90+ days, overdue
        make(johan, "sent", -70, "150");     // 61-90 days, overdue

        const QJsonObject o = data(server.call("GET", clients + "/overview", {}, token));
        QCOMPARE(o.value("financials").toObject().value("billed_total").toString(), "1900.00");
        QCOMPARE(o.value("financials").toObject().value("outstanding_total").toString(), "700.00");
        const QJsonObject aging = o.value("aging").toObject();
        QCOMPARE(aging.value("0-30 days").toString(), "0.00");
        QCOMPARE(aging.value("31-60 days").toString(), "300.00");
        QCOMPARE(aging.value("61-90 days").toString(), "150.00");
        QCOMPARE(aging.value("90+ days").toString(), "250.00");
        const QJsonArray top = o.value("top").toObject().value("clients").toArray();
        QCOMPARE(top.size(), 2); // a client with nothing billed is not a top customer
        QCOMPARE(top[0].toObject().value("name").toString(), "Lindiwe Zulu");
        QCOMPARE(top[0].toObject().value("billed").toString(), "1500.00");
        QCOMPARE(top[1].toObject().value("outstanding").toString(), "400.00");

        const QJsonArray byBilled =
            data(server.call("GET",
                             clients + "?sort=" + QUrl::toPercentEncoding("total_billed DESC") +
                                 "&include_rfm=true",
                             {}, token))
                .value("clients")
                .toArray();
        QCOMPARE(byBilled.size(), 3);
        QCOMPARE(byBilled[0].toObject().value("id").toInteger(), lindiwe);
        QCOMPARE(byBilled[1].toObject().value("id").toInteger(), johan);
        QCOMPARE(byBilled[0].toObject().value("total_billed").toString(), "1500.00");
        QCOMPARE(byBilled[0].toObject().value("outstanding").toString(), "300.00");
        const QJsonObject rfm = byBilled[0].toObject().value("rfm").toObject();
        QCOMPARE(rfm.value("frequency").toInt(), 2);
        QCOMPARE(rfm.value("recency_days").toInt(), 3);
        QCOMPARE(rfm.value("segment").toString(), "active");
        QCOMPARE(byBilled[2].toObject().value("rfm").toObject().value("segment").toString(), "new");

        const QJsonObject d =
            data(server.call("GET", QStringLiteral("%1/%2/details").arg(clients).arg(lindiwe), {}, token));
        QCOMPARE(d.value("invoices").toArray().size(), 3);
        const QJsonObject fs = d.value("financial_summary").toObject();
        QCOMPARE(fs.value("totals").toObject().value("gross_billed").toString(), "1500.00");
        QCOMPARE(fs.value("totals").toObject().value("billed_paid").toString(), "1200.00");
        QCOMPARE(fs.value("totals").toObject().value("outstanding").toString(), "300.00");
        QCOMPARE(fs.value("counts").toObject().value("total_invoices").toInt(), 3);
        QCOMPARE(fs.value("counts").toObject().value("paid").toObject().value("amount").toString(),
                 "1000.00");
        QCOMPARE(fs.value("counts").toObject().value("overdue").toObject().value("count").toInt(),
                 1); // issued 45 days ago, due 15 days ago
        QCOMPARE(fs.value("counts").toObject().value("draft").toObject().value("count").toInt(), 1);
        QCOMPARE(fs.value("dates").toObject().value("last_payment").toString(), day(0));
        const QJsonObject ranged = data(server.call(
            "GET",
            QStringLiteral("/client-reports/financial-summary?client_id=%1&portfolio_id=%2&start_date=%3")
                .arg(lindiwe)
                .arg(pid)
                .arg(day(-10)),
            {}, token));
        QCOMPARE(ranged.value("financial_summary")
                     .toObject()
                     .value("totals")
                     .toObject()
                     .value("gross_billed")
                     .toString(),
                 "1000.00");

        const QJsonObject payments = data(server.call(
            "GET", QStringLiteral("%1/%2/payment-transactions?page=1&limit=100").arg(clients).arg(lindiwe),
            {}, token));
        QCOMPARE(payments.value("items").toArray().size(), 2);
        QVERIFY(payments.value("items")
                    .toArray()
                    .first()
                    .toObject()
                    .value("invoice_number")
                    .toString()
                    .startsWith("INV-"));
        const QJsonArray timeline =
            data(server.call("GET",
                             QStringLiteral("/client-reports/timeline?client_id=%1&portfolio_id=%2")
                                 .arg(lindiwe)
                                 .arg(pid),
                             {}, token))
                .value("timeline")
                .toArray();
        QSet<QString> kinds;
        for (const QJsonValue& e : timeline)
            kinds.insert(e.toObject().value("type").toString());
        QCOMPARE(kinds, (QSet<QString>{"client", "invoice", "payment"}));
        QCOMPARE(timeline.size(), 6);

        // a client with invoices stays; one without goes
        const auto refused =
            server.call("DELETE", QStringLiteral("%1/%2").arg(clients).arg(johan), {}, token);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.body.value("message").toString(),
                 "Customers with existing invoices cannot be deleted.");
        QCOMPARE(server.call("DELETE", QStringLiteral("%1/%2").arg(clients).arg(kagiso), {}, token).status,
                 200);

        token = savedToken, base = savedBase, pid = savedPid;
    }

    void anotherPortfolioSeesNothing() {
        const qint64 iid = created({}).value("id").toInteger();
        const QJsonObject other = server.registerUser("elsewhere@example.co.za");
        const QString otherToken = other.value("tokens").toObject().value("access_token").toString();
        const qint64 otherPid = other.value("portfolio").toObject().value("id").toInteger();
        QCOMPARE(server.call("GET", path(iid), {}, otherToken).status, 404);
        const QString theirs = QStringLiteral("/portfolios/%1/invoices/%2").arg(otherPid).arg(iid);
        for (const char* method : {"GET", "PATCH", "DELETE"})
            QCOMPARE(server.call(method, theirs, {{"notes", "x"}}, otherToken).status, 404);
        QCOMPARE(server
                     .call("POST", theirs + "/record-payment",
                           {{"amount", 1}, {"payment_date", day(0)}, {"payment_method", "eft"}}, otherToken)
                     .status,
                 404);
        // nor may they bill our client from their portfolio
        const auto a = server.call("POST", QStringLiteral("/portfolios/%1/invoices").arg(otherPid),
                                   {{"client_id", thandi}}, otherToken);
        QCOMPARE(a.status, 422);
    }
};

QTEST_GUILESS_MAIN(InvoiceServiceTest)
#include "test_invoice_service.moc"
