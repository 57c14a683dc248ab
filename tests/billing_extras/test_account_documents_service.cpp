// Credit notes and statements of account over real HTTP, with norvy-pdf printing their PDFs:
// what a client owes after them, the figures that count them, and every element the PDFs show.
#include "Money.h"
#include "PdfFixture.h"
#include "ServerFixture.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

class AccountDocumentsServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QString token, otherToken;
    qint64 pid = 0;

    static QString day(int offset) {
        return ServerFixture::businessToday().addDays(offset).toString("yyyy-MM-dd");
    }
    static QString written(int offset) {
        return ServerFixture::businessToday().addDays(offset).toString("d MMMM yyyy");
    }
    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    QString at(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }

    // The PDF's text with runs of blanks read as one.
    static QString textOf(const QByteArray& bytes) {
        return PdfFixture::text(bytes).replace(QRegularExpression("[ \\t]+"), " ");
    }

    qint64 client(const QString& first, const QString& company, const QString& vat = {}) {
        const auto a = server.call("POST", at("/clients"),
                                   {{"first_name", first},
                                    {"last_name", "Dlamini"},
                                    {"email", first.toLower() + "@example.co.za"},
                                    {"company", company},
                                    {"address", "4 Church Street"},
                                    {"city", "Graaff-Reinet"},
                                    {"state", "Eastern Cape"},
                                    {"zip_code", "6280"},
                                    {"vat_number", vat}},
                                   token);
        return data(a).value("client").toObject().value("id").toInteger();
    }

    // A sent invoice at 15 % VAT with a line per price, issued `issued` days from today.
    QJsonObject invoice(qint64 clientId, const QStringList& prices, int issued = 0,
                        const QString& status = "sent") {
        QJsonArray items;
        for (const QString& p : prices)
            items.append(QJsonObject{{"description", "Work at " + p}, {"quantity", "1"}, {"unit_price", p}});
        const auto a = server.call("POST", at("/invoices"),
                                   {{"client_id", clientId},
                                    {"status", status},
                                    {"issue_date", day(issued)},
                                    {"due_date", day(issued + 7)},
                                    {"tax_rate", 15},
                                    {"items", items}},
                                   token);
        if (a.status != 201) qWarning() << a.raw;
        return data(a).value("invoice").toObject();
    }

    ServerFixture::Answer credit(qint64 invoiceId, const QJsonObject& body) {
        return server.call("POST", at(QStringLiteral("/invoices/%1/credit-notes").arg(invoiceId)), body,
                           token);
    }
    QJsonObject invoiceNow(qint64 id) {
        return data(server.call("GET", at(QStringLiteral("/invoices/%1").arg(id)), {}, token))
            .value("invoice")
            .toObject();
    }
    QString owedBy(qint64 clientId) {
        const auto a =
            server.call("GET", at(QStringLiteral("/clients/%1/statement").arg(clientId)), {}, token);
        return data(a).value("statement").toObject().value("closing_balance").toString();
    }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(pdf.start("account-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "account-key");
        QVERIFY(server.start());
        const QJsonObject owner = server.registerUser("accounts@example.co.za");
        token = owner.value("tokens").toObject().value("access_token").toString();
        pid = owner.value("portfolio").toObject().value("id").toInteger();
        otherToken = server.registerUser("elsewhere@example.co.za")
                         .value("tokens")
                         .toObject()
                         .value("access_token")
                         .toString();
        const auto a = server.call("PATCH", at(""),
                                   {{"name", "Mthembu Plumbing (Pty) Ltd"},
                                    {"trading_name", "Mthembu Plumbing (Pty) Ltd"},
                                    {"vat_number", "4123456789"},
                                    {"address_street", "12 Bree Street"},
                                    {"address_city", "Cape Town"},
                                    {"address_postal_code", "8001"}},
                                   token);
        QVERIFY2(a.status == 200, a.raw.constData());
    }

    // Part of an unpaid invoice is taken off what is owed; part of a paid one becomes the client's
    // credit. Money received stays what was received; the PDF carries every element of a credit note.
    void credit_notes_settle_against_the_invoice_or_as_credit() {
        const qint64 lodge = client("Sipho", "Karoo Ridge Lodge", "4987654321");
        const QJsonObject unpaid = invoice(lodge, {"800.00", "200.00"}, -3); // 1 150,00 with VAT
        const QJsonObject paid = invoice(lodge, {"500.00"});                 // 575,00
        const qint64 unpaidId = unpaid.value("id").toInteger(), paidId = paid.value("id").toInteger();
        auto a =
            server.call("POST", at(QStringLiteral("/invoices/%1/record-payment").arg(paidId)),
                        {{"amount", "575.00"}, {"payment_date", day(0)}, {"payment_method", "eft"}}, token);
        QCOMPARE(a.status, 200);

        const qint64 secondLine = unpaid.value("items").toArray().at(1).toObject().value("id").toInteger();
        a = credit(unpaidId,
                   {{"reason", "Geyser valve returned unused"},
                    {"lines", QJsonArray{QJsonObject{{"item_id", secondLine}, {"quantity", "1"}}}}});
        QCOMPARE(a.status, 201);
        const QJsonObject note = data(a).value("credit_note").toObject();
        QCOMPARE(note.value("credit_note_number").toString(), QString("CN-00001"));
        QCOMPARE(note.value("subtotal").toString(), QString("200.00"));
        QCOMPARE(note.value("tax_amount").toString(), QString("30.00"));
        QCOMPARE(note.value("total_amount").toString(), QString("230.00"));
        QCOMPARE(note.value("allocated_amount").toString(), QString("230.00"));
        QCOMPARE(data(a).value("invoice").toObject().value("balance_due").toString(), QString("920.00"));

        a = credit(paidId, {{"reason", "Call-out fee waived"}, {"amount", "115.00"}});
        QCOMPARE(a.status, 201);
        const QJsonObject second = data(a).value("credit_note").toObject();
        QCOMPARE(second.value("credit_note_number").toString(), QString("CN-00002"));
        QCOMPARE(second.value("tax_amount").toString(), QString("15.00"));
        QCOMPARE(second.value("client_credit_amount").toString(), QString("115.00"));
        a = server.call("GET", at(QStringLiteral("/clients/%1/credits").arg(lodge)), {}, token);
        QVERIFY2(QString::fromUtf8(a.raw).contains("115"), a.raw.constData());

        // Owed: 920,00 on the first invoice less the 115,00 held as credit.
        QCOMPARE(owedBy(lodge), QString("805.00"));
        const QJsonObject figures =
            data(server.call("GET", at("/invoices/summary"), {}, token)).value("figures").toObject();
        QCOMPARE(Money::fromJsonOrZero(figures.value("total_revenue")).cents(), 57500);
        QCOMPARE(Money::fromJsonOrZero(figures.value("outstanding")).cents(), 92000);
        QCOMPARE(invoiceNow(unpaidId).value("credit_notes").toArray().size(), 1);
        QCOMPARE(invoiceNow(unpaidId).value("credited_amount").toString(), QString("230.00"));

        // The rest of the first invoice credited whole: it is settled, nothing more can be credited.
        a = credit(unpaidId, {{"reason", "Job cancelled"}});
        QCOMPARE(a.status, 201);
        QCOMPARE(data(a).value("credit_note").toObject().value("total_amount").toString(), QString("920.00"));
        QCOMPARE(data(a).value("invoice").toObject().value("status").toString(), QString("paid"));
        a = credit(unpaidId, {{"reason", "Again"}, {"amount", "1.00"}});
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains("amount"));
        QCOMPARE(owedBy(lodge), QString("-115.00"));

        a = server.call("GET", at(QStringLiteral("/credit-notes/%1/pdf").arg(note.value("id").toInteger())),
                        {}, token);
        QCOMPARE(a.status, 200);
        const QString text = textOf(a.raw);
        for (const QString& expected :
             {QString("Credit Note"), QString("Mthembu Plumbing (Pty) Ltd"), QString("12 Bree Street"),
              QString("VAT No. 4123456789"), QString("Karoo Ridge Lodge"), QString("4 Church Street"),
              QString("VAT No. 4987654321"), QString("CN-00001"),
              "Corrects invoice " + unpaid.value("invoice_number").toString(), "Invoice date " + written(-3),
              "Date " + written(0), QString("Geyser valve returned unused"),
              QString("Amount credited excl. VAT R 200,00"), QString("VAT 15% credited R 30,00"),
              QString("Total credited R 230,00")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing from:\n" + text));
    }

    // An issued invoice is corrected, not rewritten: its lines stay and it stays in the series.
    // A draft is changed or deleted, never credited; another portfolio sees nothing.
    void issued_invoices_are_only_credited() {
        const qint64 shop = client("Lerato", "Lerato's Deli");
        const QJsonObject sent = invoice(shop, {"100.00"});
        const qint64 id = sent.value("id").toInteger();
        const QString path = at(QStringLiteral("/invoices/%1").arg(id));
        QJsonObject changed = sent;
        changed.insert("items", QJsonArray{QJsonObject{
                                    {"description", "Other"}, {"quantity", "2"}, {"unit_price", "100.00"}}});
        auto a = server.call("PATCH", path, changed, token);
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("message").toString().contains("credit note"));
        a = server.call("PATCH", path, {{"notes", "Thank you"}}, token);
        QVERIFY2(a.status == 200, a.raw.constData());
        a = server.call("PATCH", path, {{"status", "draft"}}, token);
        QCOMPARE(a.status, 422);
        QCOMPARE(server.call("DELETE", path, {}, token).status, 422);

        const qint64 draft = invoice(shop, {"50.00"}, 0, "draft").value("id").toInteger();
        a = credit(draft, {{"reason", "No"}});
        QCOMPARE(a.status, 422);
        QCOMPARE(server.call("DELETE", at(QStringLiteral("/invoices/%1").arg(draft)), {}, token).status, 200);

        a = credit(id, {{"amount", "10.00"}});
        QCOMPARE(a.status, 422);
        QVERIFY(a.body.value("errors").toObject().contains("reason"));
        a = credit(id, {{"reason", "Too much"}, {"amount", "115.01"}});
        QCOMPARE(a.status, 422);
        a = server.call("POST", at(QStringLiteral("/invoices/%1/credit-notes").arg(id)), {{"reason", "x"}},
                        otherToken);
        QCOMPARE(a.status, 404);
    }

    // Invoices, a part-payment, a credit note and an overdue invoice: the running balance and the
    // age analysis to the cent, in the figures and in the PDF's text.
    void statement_of_account_runs_and_ages_the_balance() {
        const qint64 farm = client("Johan", "Boland Farms");
        const qint64 quiet = client("Nomsa", "Nothing Owed");
        invoice(farm, {"1000.00"}, -100);                          // 1 150,00, 90 days and more
        const QJsonObject part = invoice(farm, {"2000.00"}, -40);  // 2 300,00, 1 000,00 paid
        const QJsonObject recent = invoice(farm, {"400.00"}, -10); // 460,00, 115,00 credited
        auto a = server.call(
            "POST", at(QStringLiteral("/invoices/%1/record-payment").arg(part.value("id").toInteger())),
            {{"amount", "1000.00"}, {"payment_date", day(-35)}, {"payment_method", "eft"}}, token);
        QCOMPARE(a.status, 200);
        a = credit(recent.value("id").toInteger(),
                   {{"reason", "Short delivery"}, {"amount", "115.00"}, {"issue_date", day(-5)}});
        QCOMPARE(a.status, 201);
        QCOMPARE(data(a).value("invoice").toObject().value("status").toString(),
                 QString("sent")); // still owed

        const QString statement =
            at(QStringLiteral("/clients/%1/statement?from=%2&to=%3").arg(farm).arg(day(-60), day(0)));
        a = server.call("GET", statement, {}, token);
        QCOMPARE(a.status, 200);
        const QJsonObject s = data(a).value("statement").toObject();
        QCOMPARE(s.value("opening_balance").toString(), QString("1150.00"));
        QStringList balances;
        for (const QJsonValue& e : s.value("entries").toArray())
            balances << e.toObject().value("type").toString() + " " +
                            e.toObject().value("balance").toString();
        QCOMPARE(balances, QStringList({"invoice 3450.00", "payment 2450.00", "invoice 2910.00",
                                        "credit_note 2795.00"}));
        QCOMPARE(s.value("closing_balance").toString(), QString("2795.00"));
        const QJsonObject aging = s.value("aging").toObject();
        QCOMPARE(aging.value("current").toString(), QString("345.00"));
        QCOMPARE(aging.value("days_30").toString(), QString("1300.00"));
        QCOMPARE(aging.value("days_60").toString(), QString("0.00"));
        QCOMPARE(aging.value("days_90_plus").toString(), QString("1150.00"));

        a = server.call(
            "GET",
            at(QStringLiteral("/clients/%1/statement/pdf?from=%2&to=%3").arg(farm).arg(day(-60), day(0))), {},
            token);
        QCOMPARE(a.status, 200);
        const QString text = textOf(a.raw);
        for (const QString& expected :
             {QString("Statement of Account"), QString("Boland Farms"),
              QString("Balance brought forward R 1 150,00"),
              part.value("invoice_number").toString() + " Invoice " +
                  part.value("invoice_number").toString() + " R 2 300,00 R 3 450,00",
              QString("R 1 000,00 R 2 450,00"), QString("R 460,00 R 2 910,00"),
              QString("R 115,00 R 2 795,00"), QString("Closing balance R 2 795,00"),
              QString("R 345,00 R 1 300,00 R 0,00 R 1 150,00 R 0,00")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing from:\n" + text));

        a = server.call("POST", at(QStringLiteral("/clients/%1/statement/send").arg(farm)),
                        {{"from", day(-60)}}, token);
        QVERIFY2(a.status == 200, a.raw.constData());
        a = server.call("GET", at("/statements/clients"), {}, token);
        QStringList owing;
        for (const QJsonValue& c : data(a).value("clients").toArray())
            owing << c.toObject().value("company").toString();
        QVERIFY(owing.contains("Boland Farms"));
        QVERIFY(!owing.contains("Nothing Owed"));
        QCOMPARE(
            server.call("GET", at(QStringLiteral("/clients/%1/statement").arg(quiet)), {}, otherToken).status,
            404);
        a = server.call(
            "GET", at(QStringLiteral("/clients/%1/statement?from=%2&to=%3").arg(farm).arg(day(0), day(-1))),
            {}, token);
        QCOMPARE(a.status, 422);
    }
};

QTEST_GUILESS_MAIN(AccountDocumentsServiceTest)
#include "test_account_documents_service.moc"
