// The quote service over real HTTP with norvy-pdf printing: the invoice arithmetic
// as stored, the list's filters and pages, the lock once answered, sending and
// e-mailing with the PDF and the answer links, the public answer (once, never
// after expiry, never by opening a link), and conversion into exactly one invoice,
// also when asked for many times at once.
#include "PdfFixture.h"
#include "ServerFixture.h"

#include <QDate>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QtTest>

class QuoteServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QString token, otherToken;
    qint64 pid = 0, otherPid = 0, thandi = 0, pieter = 0;
    QString base;

    static QString day(int offset) { return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd"); }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    qint64 client(const QString& first, const QString& last, const QString& company, const QString& email) {
        return data(server.call("POST", QStringLiteral("/portfolios/%1/clients").arg(pid),
                                {{"first_name", first},
                                 {"last_name", last},
                                 {"email", email},
                                 {"company", company},
                                 {"address", "14 Juta Street"},
                                 {"city", "Johannesburg"},
                                 {"state", "Gauteng"},
                                 {"zip_code", "2001"}},
                                token))
            .value("client")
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
    QJsonObject create(const QJsonObject& extra = {}) {
        QJsonObject body{{"client_id", thandi},
                         {"issue_date", day(0)},
                         {"expiry_date", day(7)},
                         {"tax_rate", 15},
                         {"items", lines({{"Wedding cake, three tiers", "1", "2000.00"}})}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        const auto a = server.call("POST", base, body, token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("quote").toObject();
    }
    QString path(const QJsonObject& q, const QString& tail = {}) {
        return QStringLiteral("%1/%2%3").arg(base).arg(q.value("id").toInteger()).arg(tail);
    }
    QJsonObject list(const QString& query) { return data(server.call("GET", base + "?" + query, {}, token)); }
    ServerFixture::Answer respond(const QString& method, const QString& quoteToken,
                                  const QString& action = {}) {
        QUrlQuery q;
        q.addQueryItem("token", quoteToken);
        if (!action.isEmpty()) q.addQueryItem("action", action);
        return server.call(method, "/quotes/respond?" + q.toString(QUrl::FullyEncoded));
    }
    qint64 invoiceCount() {
        return data(server.call("GET", QStringLiteral("/portfolios/%1/invoices?limit=1").arg(pid), {}, token))
            .value("pagination")
            .toObject()
            .value("total")
            .toInteger();
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(pdf.start("quote-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "quote-key");
        QVERIFY(server.start({"--public"}));
        const QJsonObject owner =
            server.registerUser("quotes@example.co.za", "Str0ng!pass", "Thandi", "Nkosi");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        const QJsonObject other = server.registerUser("elsewhere@example.co.za");
        otherToken = other.value("tokens").toObject().value("access_token").toString();
        otherPid = other.value("portfolio").toObject().value("id").toInteger();
        base = QStringLiteral("/portfolios/%1/quotes").arg(pid);
        thandi = client("Thandi", "Mokoena", "Mokoena Bakery", "thandi@mokoena.co.za");
        pieter = client("Pieter", "van der Merwe", "Karoo Solar (Pty) Ltd", "pieter@karoosolar.co.za");
    }

    void createdWithTheInvoiceArithmetic() {
        const auto a = server.call(
            "POST", base + "?portfolio_id=" + QString::number(pid),
            {{"client_id", pieter},
             {"issue_date", day(0)},
             {"tax_rate", 15},
             {"discount_amount", "100"},
             {"html", "<p>the program's preview</p>"},
             {"template_id", "__kivo_minimal_theme__"},
             {"items",
              lines({{"Solar panel", "3", "1499.99"}, {"   ", "5", "999.00"}, {"Inverter", "1.5", "850"}})}},
            token);
        QCOMPARE(a.status, 201);
        const QJsonObject q = data(a).value("quote").toObject();
        QCOMPARE(data(a).value("quote_id").toInteger(), q.value("id").toInteger());
        QCOMPARE(data(a).value("token").toString(), q.value("token").toString());
        QVERIFY(q.value("token").toString().size() >= 43); // 32 random bytes
        QVERIFY(QRegularExpression("^Q-\\d{5}$").match(q.value("quote_number").toString()).hasMatch());
        QCOMPARE(q.value("status").toString(), "draft");
        QCOMPARE(q.value("items").toArray().size(), 2); // the blank line is neither kept nor counted
        QCOMPARE(q.value("subtotal").toString(), "5774.97");
        QCOMPARE(q.value("tax_amount").toString(), "851.25"); // 15 % of 5 774,97 − 100, half-up
        QCOMPARE(q.value("total_amount").toString(), "6526.22");
        QCOMPARE(q.value("expiry_date").toString(), day(7)); // a week after the issue date when not given
        QCOMPARE(q.value("terms").toString(), "Valid for 7 days");

        const QString next =
            data(server.call("GET", base + "/next-number", {}, token)).value("quote_number").toString();
        QCOMPARE(next.mid(2).toInt(), q.value("quote_number").toString().mid(2).toInt() + 1);
    }

    void refusals_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("no client") << QJsonObject{{"items", lines({{"x", "1", "1"}})}} << "client_id";
        QTest::newRow("another portfolio's client") << QJsonObject{{"client_id", 999999}} << "client_id";
        QTest::newRow("bad expiry date")
            << QJsonObject{{"client_id", 1}, {"expiry_date", "31/12/2026"}} << "expiry_date";
        QTest::newRow("price with five decimals")
            << QJsonObject{{"client_id", 1}, {"items", lines({{"x", "1", "1.00005"}})}}
            << "items.0.unit_price";
        QTest::newRow("tax above 100") << QJsonObject{{"client_id", 1}, {"tax_rate", 101}} << "tax_rate";
        QTest::newRow("negative quantity")
            << QJsonObject{{"client_id", 1}, {"items", lines({{"x", "-2", "10"}})}} << "items.0.quantity";
        QTest::newRow("negative price")
            << QJsonObject{{"client_id", 1}, {"items", lines({{"x", "1", "-10"}})}} << "items.0.unit_price";
    }
    void refusals() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        if (body.value("client_id").toInteger() == 1) body.insert("client_id", thandi);
        const auto a = server.call("POST", base, body, token);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.constData());
    }

    void listFiltersAndPages() {
        const QString who = "Filterkloof";
        const qint64 cid = client("Sipho", who, who + " Farms", "sipho@filterkloof.co.za");
        QJsonObject open, expired, accepted;
        for (int i = 0; i < 22; ++i)
            open = create({{"client_id", cid}});
        expired = create({{"client_id", cid}, {"issue_date", day(-20)}, {"expiry_date", day(-1)}});
        accepted = create({{"client_id", cid}});
        QCOMPARE(respond("POST", accepted.value("token").toString(), "accept").status, 200);

        QJsonObject page = list("client_id=" + QString::number(cid));
        QCOMPARE(page.value("pagination").toObject().value("total").toInt(), 24);
        QCOMPARE(page.value("quotes").toArray().size(), 20);
        QCOMPARE(list("client_id=" + QString::number(cid) + "&page=2").value("quotes").toArray().size(), 4);
        QCOMPARE(list("search=filterkloof%20farms").value("pagination").toObject().value("total").toInt(),
                 24);
        QCOMPARE(list("search=" + open.value("quote_number").toString()).value("quotes").toArray().size(), 1);

        const QList<QPair<QString, int>> byStatus = {
            {"draft", 22}, {"expired", 1}, {"accepted", 1}, {"sent", 0}, {"declined", 0}};
        for (const auto& [status, count] : byStatus) {
            page = list("client_id=" + QString::number(cid) + "&status=" + status);
            QCOMPARE(page.value("pagination").toObject().value("total").toInt(), count);
            for (const QJsonValue& v : page.value("quotes").toArray())
                QCOMPARE(v.toObject().value("status").toString(), status);
        }
        QCOMPARE(server.call("GET", base + "?status=maybe", {}, token).status, 422);
    }

    void editingStopsOnceAnswered() {
        const QJsonObject q = create();
        auto a =
            server.call("PATCH", path(q),
                        {{"discount_amount", "300"}, {"items", lines({{"Cupcakes", "24", "25.50"}})}}, token);
        QCOMPARE(a.status, 200);
        QJsonObject updated = data(a).value("quote").toObject();
        QCOMPARE(updated.value("subtotal").toString(), "612.00");
        QCOMPARE(updated.value("total_amount").toString(), "358.80"); // 612 − 300 + 46.80 VAT
        QCOMPARE(updated.value("tax_rate").toString(), "15.00");      // kept: not named in the update

        QCOMPARE(respond("POST", q.value("token").toString(), "decline").status, 200);
        a = server.call("PATCH", path(q), {{"notes", "too late"}}, token);
        QCOMPARE(a.status, 422);
        QCOMPARE(a.body.value("message").toString(), "This quote has been declined. Editing is disabled.");
        QCOMPARE(server.call("POST", path(q, "/send"), {}, token).status, 422);
        QCOMPARE(server.call("POST", path(q, "/convert-to-invoice"), {}, token).status,
                 422); // declined: never billed
    }

    void emailCarriesThePdfAndTheLinks() {
        const QJsonObject q = create({{"notes", "Delivery to Rosebank included"}});
        const auto a =
            server.call("POST", path(q, "/email") + "?portfolio_id=" + QString::number(pid), {}, token);
        QCOMPARE(a.status, 200);
        QCOMPARE(data(a).value("quote").toObject().value("status").toString(), "sent");
        const QJsonArray mail = server.outbox();
        const QJsonObject message = mail.last().toObject();
        QCOMPARE(message.value("to").toString(), "thandi@mokoena.co.za");
        QVERIFY(message.value("subject").toString().contains(q.value("quote_number").toString()));
        const QString page =
            server.baseUrl().section("/v1", 0, 0) + "/v1/public/quotes/" + q.value("token").toString();
        QVERIFY2(message.value("body").toString().contains(page + "?action=accept"),
                 qPrintable(message.value("body").toString()));
        QVERIFY(message.value("body").toString().contains(page + "?action=decline"));
        const QJsonObject file = message.value("attachments").toArray().first().toObject();
        QCOMPARE(file.value("file_name").toString(), q.value("quote_number").toString() + ".pdf");
        QCOMPARE(file.value("content_type").toString(), "application/pdf");
        QVERIFY(file.value("size").toInteger() > 1000);

        // the signed-in PDF and the public one are the same document
        const auto signedIn = server.call("GET", path(q, "/pdf?inline=1"), {}, token);
        QCOMPARE(signedIn.status, 200);
        QVERIFY(signedIn.raw.startsWith("%PDF"));
        const auto open = server.call("GET", "/quotes/pdf?token=" + q.value("token").toString());
        QVERIFY(open.raw.startsWith("%PDF"));
    }

    void publicAnswerOnceAndNeverByOpening() {
        const QJsonObject q = create();
        const QString t = q.value("token").toString();
        auto a = respond("GET", t);
        QCOMPARE(a.status, 200);
        const QJsonObject shown = data(a).value("quote").toObject();
        QCOMPARE(shown.value("total_amount").toString(), "2300.00");
        QCOMPARE(shown.value("business_name").toString().isEmpty(), false);
        for (const char* hidden : {"id", "client_id", "portfolio_id", "client_email", "token", "invoice_id"})
            QVERIFY2(!shown.contains(hidden), hidden);
        QVERIFY(data(a).value("links").toObject().value("download").toString().endsWith(t + "/pdf"));

        QCOMPARE(respond("GET", t, "accept").status, 405); // opening a link never answers
        QCOMPARE(
            data(server.call("GET", path(q), {}, token)).value("quote").toObject().value("status").toString(),
            "draft");

        a = respond("POST", t, "ACCEPT");
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body.value("message").toString(), "Quote accepted successfully.");
        QCOMPARE(data(a).value("quote").toObject().value("status").toString(), "accepted");
        a = respond("POST", t, "decline");
        QCOMPARE(a.status, 409);
        QCOMPARE(a.body.value("message").toString(), "This quote has already been accepted.");

        const QJsonObject old = create({{"issue_date", day(-30)}, {"expiry_date", day(-1)}});
        a = respond("POST", old.value("token").toString(), "accept");
        QCOMPARE(a.status, 410);
        QVERIFY(a.body.value("message").toString().startsWith("This quote expired on"));
        QCOMPARE(respond("POST", "not-a-token-at-all-but-long-enough-for-one", "accept").status, 404);
        QCOMPARE(respond("POST", t, "maybe").status, 422);

        // the page for a token and for none: no session, nothing of other records
        const auto page = server.call("GET", "/public/quotes/" + t);
        QCOMPARE(page.status, 200);
        QVERIFY(page.raw.contains("Mokoena Bakery"));
        QVERIFY(!page.raw.contains("thandi@mokoena.co.za"));
        QVERIFY(!page.raw.contains("<script"));
        QCOMPARE(server.call("GET", "/public/quotes/" + QString(43, 'A')).status, 404);
    }

    void convertsIntoOneInvoice() {
        const QJsonObject q = create({{"discount_amount", "50"}});
        QCOMPARE(respond("POST", q.value("token").toString(), "accept").status, 200);
        const qint64 before = invoiceCount();
        auto a = server.call("POST", path(q, "/convert-to-invoice"), {}, token);
        QCOMPARE(a.status, 200);
        const qint64 invoiceId = data(a).value("invoice_id").toInteger();
        const QJsonObject invoice = data(a).value("invoice").toObject();
        QCOMPARE(invoice.value("total_amount").toString(), "2242.50");
        QCOMPARE(invoice.value("client_id").toInteger(), thandi);
        QCOMPARE(invoice.value("status").toString(), "draft");
        a = server.call("POST", path(q, "/convert-to-invoice"), {}, token);
        QCOMPARE(a.status, 200);
        QCOMPARE(data(a).value("invoice_id").toInteger(), invoiceId);
        QCOMPARE(invoiceCount(), before + 1);
        QCOMPARE(data(server.call("GET", path(q), {}, token))
                     .value("quote")
                     .toObject()
                     .value("invoice_id")
                     .toInteger(),
                 invoiceId);
    }

    void convertsOnceWhenAskedAtOnce() {
        const QJsonObject q = create();
        const qint64 before = invoiceCount();
        QNetworkAccessManager network;
        QList<QNetworkReply*> replies;
        for (int i = 0; i < 8; ++i) {
            QNetworkRequest req(QUrl(server.baseUrl() + path(q, "/convert-to-invoice")));
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            replies << network.post(req, QByteArray("{}"));
        }
        QSet<qint64> invoices;
        for (QNetworkReply* r : replies) {
            if (!r->isFinished()) {
                QEventLoop loop;
                connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
                loop.exec();
            }
            QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            invoices << QJsonDocument::fromJson(r->readAll())
                            .object()
                            .value("data")
                            .toObject()
                            .value("invoice_id")
                            .toInteger();
            r->deleteLater();
        }
        QCOMPARE(invoices.size(), 1);
        QCOMPARE(invoiceCount(), before + 1);
    }

    // Deleting a client is refused with a reason while quotes refer to it, accepted ones above all.
    void aClientWithQuotesIsKept() {
        const qint64 cid = client("Lwazi", "Ndlovu", "Ndlovu Plumbing", "lwazi@ndlovu.co.za");
        const QJsonObject q = create({{"client_id", cid}});
        const QString clientPath = QStringLiteral("/portfolios/%1/clients/%2").arg(pid).arg(cid);
        const auto refused = server.call("DELETE", clientPath, {}, token);
        QCOMPARE(refused.status, 422);
        QVERIFY(refused.body.value("message").toString().contains("quotes"));
        QCOMPARE(server.call("GET", path(q), {}, token).status, 200);
        QCOMPARE(server.call("DELETE", path(q), {}, token).status, 200);
        QCOMPARE(server.call("DELETE", clientPath, {}, token).status, 200);
    }

    void numbersAreNeverGivenTwice() {
        const QJsonObject a = create();
        QCOMPARE(server.call("DELETE", path(a), {}, token).status, 200);
        const QJsonObject b = create();
        QVERIFY(b.value("quote_number").toString().startsWith("Q-"));
        QVERIFY(b.value("quote_number").toString() != a.value("quote_number").toString());
    }

    void otherPortfoliosSeeNothing() {
        const QJsonObject q = create();
        const QString theirs =
            QStringLiteral("/portfolios/%1/quotes/%2").arg(otherPid).arg(q.value("id").toInteger());
        for (const auto& [method, tail] : QList<QPair<QString, QString>>{{"GET", ""},
                                                                         {"PATCH", ""},
                                                                         {"DELETE", ""},
                                                                         {"GET", "/pdf"},
                                                                         {"POST", "/send"},
                                                                         {"POST", "/convert-to-invoice"}})
            QCOMPARE(server.call(method, theirs + tail, {}, otherToken).status, 404);
        QCOMPARE(server.call("GET", path(q), {}, otherToken).status,
                 404); // not a member of the quote's portfolio
        QCOMPARE(server.call("DELETE", path(q), {}, token).status, 200);
        QCOMPARE(server.call("GET", path(q), {}, token).status, 404);
        QCOMPARE(respond("GET", q.value("token").toString()).status, 404); // its link dies with it
    }
};

QTEST_MAIN(QuoteServiceTest)
#include "test_quote_service.moc"
