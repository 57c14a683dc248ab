// Online payment through PayFast against the real service: gateway settings
// with sealed credentials, the signed hand-over for exactly what is owed, and
// PayFast's notifications as a table — only a right one pays, and only once.
// A stand-in PayFast on loopback answers the service's check-back.
#include "Money.h"
#include "PayFastStandIn.h"
#include "ServerFixture.h"
#include "payments/PayFast.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

namespace {
using Fields = PayFastStandIn::Fields;
const QString kMerchantId = "10000100", kMerchantKey = "46f0cd694581a", kPassphrase = "jt7NOE43FZPn";
QString encoded(const Fields& f) {
    return PayFastStandIn::encoded(f);
}
QString md5(const QString& text) {
    return PayFastStandIn::md5(text);
}
} // namespace

class PaymentsServiceTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PayFastStandIn payfast;
    QString token, base;
    qint64 pid = 0, client = 0, gateway = 0;

    QString gatewaysPath() const { return QStringLiteral("/portfolios/%1/payment-gateways").arg(pid); }
    qint64 newInvoice(const QString& price = "1000.00", qint64 clientId = 0, const QString& currency = "ZAR",
                      const QString& status = "sent") {
        const QJsonObject body{
            {"client_id", clientId ? clientId : client},
            {"currency", currency},
            {"status", status},
            {"tax_rate", 15},
            {"issue_date", QDate::currentDate().toString("yyyy-MM-dd")},
            {"items",
             QJsonArray{QJsonObject{
                 {"description", "Website maintenance, December"}, {"quantity", 1}, {"unit_price", price}}}}};
        return server.call("POST", base, body, token)
            .body.value("data")
            .toObject()
            .value("invoice")
            .toObject()
            .value("id")
            .toInteger();
    }
    QJsonObject session(qint64 iid, const QJsonObject& ask = {}) {
        const auto a =
            server.call("POST", QStringLiteral("%1/%2/payment-session").arg(base).arg(iid), ask, token);
        return a.body.value("data").toObject();
    }
    QJsonObject invoice(qint64 iid) {
        return server.call("GET", QStringLiteral("%1/%2").arg(base).arg(iid), {}, token)
            .body.value("data")
            .toObject()
            .value("invoice")
            .toObject();
    }
    // The invoice's payments through PayFast, refunded ones too.
    QList<QJsonObject> gatewayTransactions(qint64 iid) {
        const QJsonArray rows =
            server.call("GET", QStringLiteral("%1/%2/payment-transactions").arg(base).arg(iid), {}, token)
                .body.value("data")
                .toObject()
                .value("items")
                .toArray();
        QList<QJsonObject> out;
        for (const QJsonValue& r : rows)
            if (r.toObject().value("payment_method") == "payfast") out << r.toObject();
        return out;
    }
    int gatewayPayments(qint64 iid) { return int(gatewayTransactions(iid).size()); }
    qint64 newClient(const QString& company, const QString& first = "Sipho",
                     const QString& last = "Dlamini") {
        return server
            .call("POST", QStringLiteral("/portfolios/%1/clients").arg(pid),
                  {{"first_name", first},
                   {"last_name", last},
                   {"email", first.toLower() + "@example.co.za"},
                   {"company", company},
                   {"address", "14 Juta Street"},
                   {"city", "Johannesburg"},
                   {"state", "Gauteng"},
                   {"zip_code", "2001"}},
                  token)
            .body.value("data")
            .toObject()
            .value("client")
            .toObject()
            .value("id")
            .toInteger();
    }
    QString creditOf(qint64 clientId) {
        const QJsonValue b =
            server
                .call("GET", QStringLiteral("/portfolios/%1/clients/%2/credits").arg(pid).arg(clientId), {},
                      token)
                .body.value("data")
                .toObject()
                .value("balance");
        return Money::fromJsonOrZero(b).plain();
    }
    // What came in through PayFast and still counts on the invoice.
    QString paidOnline(qint64 iid) {
        qint64 cents = 0;
        for (const QJsonObject& r : gatewayTransactions(iid))
            if (r.value("status") == "COMPLETE") cents += Money::fromJsonOrZero(r.value("amount")).cents();
        return Money::fromCents(cents).plain();
    }
    QJsonArray notices(qint64 iid) {
        return server
            .call("GET", QStringLiteral("/portfolios/%1/payment-notices?invoice_id=%2").arg(pid).arg(iid), {},
                  token)
            .body.value("data")
            .toObject()
            .value("notices")
            .toArray();
    }
    void recordByHand(qint64 iid, const QString& amount) {
        QCOMPARE(server
                     .call("POST", QStringLiteral("%1/%2/record-payment").arg(base).arg(iid),
                           {{"amount", amount},
                            {"payment_date", QDate::currentDate().toString("yyyy-MM-dd")},
                            {"payment_method", "eft"}},
                           token)
                     .status,
                 200);
    }
    Fields notification(const QJsonObject& s, const QString& status = "COMPLETE") {
        return PayFastStandIn::notification(s.value("fields").toObject(), status);
    }
    QByteArray signedBody(const Fields& fields, const QString& passphrase = kPassphrase) {
        return PayFastStandIn::signedBody(fields, passphrase);
    }
    raw_http::Answer notify(const QByteArray& body, const char* from = "127.0.0.1") {
        return payfast.notify(server.baseUrl(), body, from);
    }

private slots:
    void initTestCase() {
        if (ServerFixture::usesPostgres() && !ServerFixture::postgresMissing().isEmpty())
            QSKIP(qPrintable(ServerFixture::postgresMissing()));
        payfast.script("/eng/query/validate", {{200, "VALID"}});
        server.setEnv("NORVY_PAYFAST_URL", payfast.url());
        server.setEnv("NORVY_PAYFAST_SOURCES", "127.0.0.1");
        QVERIFY(server.start());
        const QJsonObject payload =
            server.registerUser("accounts@karoo-solar.co.za", "Str0ng!pass", "Pieter", "van der Merwe");
        token = payload.value("tokens").toObject().value("access_token").toString();
        pid = payload.value("portfolio").toObject().value("id").toInteger();
        base = QStringLiteral("/portfolios/%1/invoices").arg(pid);
        client = newClient("Mokoena Bakery", "Thandi", "Mokoena");
        QVERIFY(client > 0);
        const auto created = server.call("POST", gatewaysPath(),
                                         {{"gateway_type", "payfast"},
                                          {"gateway_name", "Karoo Solar Payfast"},
                                          {"merchant_id", kMerchantId},
                                          {"merchant_key", kMerchantKey},
                                          {"passphrase", kPassphrase},
                                          {"test_mode", true},
                                          {"is_default", true},
                                          {"is_active", true}},
                                         token);
        QCOMPARE(created.status, 201);
        gateway = created.body.value("data").toObject().value("gateway").toObject().value("id").toInteger();
    }

    // PayFast's own worked example: its parameter string, and MD5 with and without the passphrase
    // (the hashes were worked out with another MD5 and URL-encoder than ours).
    void signatureMatchesPayFastsWorkedExample() {
        const payfast::Fields example = {{"merchant_id", "10000100"},
                                         {"merchant_key", "46f0cd694581a"},
                                         {"return_url", "https://www.example.com/success"},
                                         {"cancel_url", "https://www.example.com/cancel"},
                                         {"notify_url", "https://www.example.com/notify"},
                                         {"name_first", "First Name"},
                                         {"name_last", "Last Name"},
                                         {"email_address", "test@test.com"},
                                         {"m_payment_id", "1234"},
                                         {"amount", "10.00"},
                                         {"item_name", "Order#123"},
                                         {"item_description", ""}};
        QCOMPARE(payfast::paramString(example.mid(0, 11)),
                 "merchant_id=10000100&merchant_key=46f0cd694581a&return_url=https%3A%2F%2Fwww.example.com%"
                 "2Fsuccess&cancel_url="
                 "https%3A%2F%2Fwww.example.com%2Fcancel&notify_url=https%3A%2F%2Fwww.example.com%2Fnotify&"
                 "name_first=First+Name&"
                 "name_last=Last+Name&email_address=test%40test.com&m_payment_id=1234&amount=10.00&item_name="
                 "Order%23123");
        QCOMPARE(payfast::signature(example, {}),
                 "ad3bba04806415d88e24747e7dbeeee9"); // the blank description is left out
        QCOMPARE(payfast::signature(example, "jt7NOE43FZPn"), "abbd1e145835c1a63a4e25a604a2ac79");
        QCOMPARE(payfast::encode("a~b*c é"), "a%7Eb%2Ac+%C3%A9");
    }

    void gatewayCredentialsAreSealedAndNeverAnswered() {
        const QJsonArray list = server.call("GET", gatewaysPath(), {}, token)
                                    .body.value("data")
                                    .toObject()
                                    .value("gateways")
                                    .toArray();
        QCOMPARE(list.size(), 1);
        const QJsonObject g = list[0].toObject();
        QCOMPARE(g.value("merchant_id").toString(), kMerchantId);
        QCOMPARE(g.value("merchant_key_masked").toString(), QStringLiteral("••••581a"));
        QCOMPARE(g.value("has_passphrase").toBool(), true);
        QVERIFY(!QJsonDocument(list).toJson().contains(kMerchantKey.toUtf8()));
        QVERIFY(!QJsonDocument(list).toJson().contains(kPassphrase.toUtf8()));
        const QByteArray dump = server.databaseDump();
        QVERIFY(!dump.contains(kMerchantKey.toUtf8()));
        QVERIFY(!dump.contains(kPassphrase.toUtf8()));
        QVERIFY(!server.log().contains(kPassphrase.toUtf8()));

        // an update that sends no key keeps the stored one, which still signs the hand-over
        QCOMPARE(server
                     .call("POST", gatewaysPath() + QStringLiteral("/%1").arg(gateway),
                           {{"gateway_name", "Karoo Solar PayFast"}}, token)
                     .status,
                 200);
        const QJsonObject s = session(newInvoice());
        QCOMPARE(s.value("fields").toObject().value("merchant_key").toString(), kMerchantKey);

        // one default: a second default gateway takes it over; credentials are required
        const auto yoco = server.call(
            "POST", gatewaysPath(),
            {{"gateway_type", "yoco"}, {"merchant_key", "sk_test_0123456789abcdef"}, {"is_default", true}},
            token);
        QCOMPARE(yoco.status, 201);
        int defaults = 0;
        for (const QJsonValue& v : server.call("GET", gatewaysPath(), {}, token)
                                       .body.value("data")
                                       .toObject()
                                       .value("gateways")
                                       .toArray())
            defaults += v.toObject().value("is_default").toBool();
        QCOMPARE(defaults, 1);
        const qint64 yocoId =
            yoco.body.value("data").toObject().value("gateway").toObject().value("id").toInteger();
        QCOMPARE(server
                     .call("POST", gatewaysPath() + QStringLiteral("/%1").arg(gateway),
                           {{"is_default", true}}, token)
                     .status,
                 200);
        QCOMPARE(server.call("DELETE", gatewaysPath() + QStringLiteral("/%1").arg(yocoId), {}, token).status,
                 200);
        const auto missing = server.call("POST", gatewaysPath(),
                                         {{"gateway_type", "payfast"}, {"merchant_id", "10000100"}}, token);
        QCOMPARE(missing.status, 422);
        QVERIFY(missing.body.value("errors").toObject().contains("merchant_key"));

        // another portfolio's member sees none of it
        const QString other = server.registerUser("someone@else.co.za")
                                  .value("tokens")
                                  .toObject()
                                  .value("access_token")
                                  .toString();
        QCOMPARE(server.call("GET", gatewaysPath(), {}, other).status, 404);
    }

    void sessionIsSignedForExactlyWhatIsOwed() {
        const qint64 iid = newInvoice("1087.00"); // 1 250,05 with VAT
        const QJsonObject s = session(iid);
        QCOMPARE(s.value("amount").toString(), "1250.05");
        QCOMPARE(s.value("action").toString(), payfast.url() + "/eng/process");
        QCOMPARE(s.value("method").toString(), "POST");
        const QJsonObject f = s.value("fields").toObject();
        QCOMPARE(f.value("amount").toString(), "1250.05");
        QVERIFY(f.value("notify_url").toString().endsWith("/v1/public/payments/payfast/notify"));
        QVERIFY(f.value("return_url").toString().contains("/v1/public/payment/complete?invoice="));
        // the fields in their order, with the passphrase, sign it
        Fields ordered;
        for (const QJsonValue& name : s.value("field_order").toArray())
            if (name.toString() != "signature")
                ordered.append({name.toString(), f.value(name.toString()).toString()});
        QCOMPARE(ordered.first().first, "merchant_id");
        QCOMPARE(f.value("signature").toString(), md5(encoded(ordered) + "&passphrase=" + kPassphrase));
        // asked again, the same pending session comes back
        QCOMPARE(session(iid).value("payment_id"), s.value("payment_id"));

        const auto wrong = server.call("POST", QStringLiteral("%1/%2/payment-session").arg(base).arg(iid),
                                       {{"amount", "1250.00"}}, token);
        QCOMPARE(wrong.status, 422);
        QVERIFY(wrong.body.value("errors").toObject().contains("amount"));
        QCOMPARE(server
                     .call("POST", QStringLiteral("%1/%2/payment-session").arg(base).arg(iid),
                           {{"amount", "1 250,05"}}, token)
                     .status,
                 200);
        // part paid by hand: only the rest can be asked for
        server.call("POST", QStringLiteral("%1/%2/record-payment").arg(base).arg(iid),
                    {{"amount", "250.05"},
                     {"payment_date", QDate::currentDate().toString("yyyy-MM-dd")},
                     {"payment_method", "eft"}},
                    token);
        QCOMPARE(session(iid).value("amount").toString(), "1000.00");
        const auto none = server.call("POST", QStringLiteral("%1/%2/payment-session").arg(base).arg(iid),
                                      {{"gateway_type", "ikhokha"}}, token);
        QCOMPARE(none.status, 422);
    }

    void notifications_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("paid");
        QTest::newRow("right signature and amount") << "" << 200 << true;
        QTest::newRow("wrong signature") << "signature" << 400 << false;
        QTest::newRow("signed without the passphrase") << "passphrase" << 400 << false;
        QTest::newRow("wrong amount") << "amount" << 400 << false;
        QTest::newRow("unknown payment id") << "payment id" << 400 << false;
        QTest::newRow("another merchant") << "merchant" << 400 << false;
        QTest::newRow("FAILED status") << "failed" << 200 << false;
        QTest::newRow("PayFast does not confirm it") << "invalid" << 400 << false;
        QTest::newRow("from an address PayFast does not use") << "source" << 403 << false;
        QTest::newRow("a repeat of a processed one") << "repeat" << 200 << true;
    }
    void notifications() {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(bool, paid);
        const qint64 iid = newInvoice();
        const QJsonObject s = session(iid);
        Fields fields = notification(s, change == "failed" ? "FAILED" : "COMPLETE");
        auto set = [&](const QString& key, const QString& value) {
            for (auto& f : fields)
                if (f.first == key) f.second = value;
        };
        if (change == "amount") set("amount_gross", "1.00");
        if (change == "payment id") set("m_payment_id", "NVP-00000000000000000000000000000000");
        if (change == "merchant") set("merchant_id", "10000999");
        QByteArray body = signedBody(fields, change == "passphrase" ? QString() : kPassphrase);
        if (change == "signature") body.replace(body.size() - 4, 4, "0000");
        payfast.script("/eng/query/validate", {{200, change == "invalid" ? "INVALID" : "VALID"}});
        if (change == "repeat") QCOMPARE(notify(body).status, 200);
        const raw_http::Answer answer = notify(body, change == "source" ? "127.0.0.2" : "127.0.0.1");
        payfast.script("/eng/query/validate", {{200, "VALID"}});

        QCOMPARE(answer.status, status);
        const QJsonObject inv = invoice(iid);
        QCOMPARE(inv.value("status").toString() == "paid", paid);
        QCOMPARE(!inv.value("paid_at").toString().isEmpty(), paid);
        QCOMPARE(gatewayPayments(iid), paid ? 1 : 0);
        QVERIFY(!server.log().contains(kPassphrase.toUtf8()));
    }

    void twoCopiesAtOnceAreRecordedOnce() {
        const qint64 iid = newInvoice("499.99");
        const QByteArray body = signedBody(notification(session(iid)));
        const QList<raw_http::Answer> answers = payfast.notifyTogether(server.baseUrl(), body, 3);
        for (const auto& a : answers)
            QCOMPARE(a.status, 200);
        QCOMPARE(gatewayPayments(iid), 1);
        QCOMPARE(invoice(iid).value("amount_paid").toString(), "574.99");
    }

    // Money PayFast took is never dropped: whatever changed since the session was made, what it
    // reports is applied as far as the invoice still owes it and the rest kept as client credit.
    void moneyTakenIsAlwaysAccountedFor_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("applied"); // of 92.00 paid through PayFast, on the invoice
        QTest::addColumn<QString>("credit");  // and kept as the client's credit
        QTest::newRow("paid by hand first") << "by hand"
                                            << "0.00"
                                            << "92.00";
        QTest::newRow("part paid by hand first") << "part by hand"
                                                 << "42.00"
                                                 << "50.00";
        QTest::newRow("paid again from a second tab") << "second tab"
                                                      << "92.00"
                                                      << "92.00";
        QTest::newRow("invoice edited down") << "edited"
                                             << "46.00"
                                             << "46.00";
        QTest::newRow("gateway deleted and added again") << "gateway"
                                                         << "92.00"
                                                         << "0.00";
    }
    void moneyTakenIsAlwaysAccountedFor() {
        QFETCH(QString, change);
        QFETCH(QString, applied);
        QFETCH(QString, credit);
        const qint64 cid = newClient("Mthembu Plumbing (Pty) Ltd " + change);
        QVERIFY(cid > 0);
        const qint64 iid = newInvoice("80.00", cid); // 92,00 with VAT
        const QJsonObject s = session(iid);
        QCOMPARE(s.value("amount").toString(), "92.00");
        if (change == "by hand") recordByHand(iid, "92.00");
        if (change == "part by hand") recordByHand(iid, "50.00");
        if (change == "edited") // an issued invoice is corrected by a credit note
            QCOMPARE(server
                         .call("POST", QStringLiteral("%1/%2/credit-notes").arg(base).arg(iid),
                               {{"reason", "Geyser valve returned"}, {"amount", "46.00"}}, token)
                         .status,
                     201);
        if (change == "gateway") {
            QCOMPARE(server.call("DELETE", gatewaysPath() + "/" + QString::number(gateway), {}, token).status,
                     200);
            const auto again = server.call("POST", gatewaysPath(),
                                           {{"gateway_type", "payfast"},
                                            {"merchant_id", kMerchantId},
                                            {"merchant_key", kMerchantKey},
                                            {"passphrase", kPassphrase},
                                            {"test_mode", true},
                                            {"is_default", true}},
                                           token);
            QCOMPARE(again.status, 201);
            gateway = again.body.value("data").toObject().value("gateway").toObject().value("id").toInteger();
            QCOMPARE(server.call("GET", gatewaysPath(), {}, token)
                         .body.value("data")
                         .toObject()
                         .value("gateways")
                         .toArray()
                         .size(),
                     1);
        }
        QCOMPARE(notify(signedBody(notification(s))).status, 200);
        if (change == "second tab") QCOMPARE(notify(signedBody(notification(s))).status, 200);

        QCOMPARE(paidOnline(iid), applied);
        QCOMPARE(creditOf(cid), credit);
        const QJsonArray told = notices(iid);
        QCOMPARE(told.size(), change == "second tab" ? 2 : 1);
        QVERIFY(told.first().toObject().value("message").toString().contains("92,00"));
        if (credit != "0.00") QVERIFY(told.first().toObject().value("message").toString().contains("credit"));
    }

    // A refund from PayFast takes back exactly what the payment recorded: the invoice is owed again
    // and the credit it left goes too; a repeat of the refund changes nothing.
    void aRefundReversesWhatWasRecorded() {
        const qint64 cid = newClient("Ndlovu Electrical");
        const qint64 iid = newInvoice("80.00", cid);
        const QJsonObject s = session(iid);
        recordByHand(iid, "50.00");
        const Fields paid = notification(s);
        QCOMPARE(notify(signedBody(paid)).status, 200);
        QCOMPARE(paidOnline(iid), "42.00");
        QCOMPARE(creditOf(cid), "50.00");
        QCOMPARE(invoice(iid).value("status").toString(), "paid");

        Fields refund = paid;
        for (auto& f : refund) {
            if (f.first == "payment_status") f.second = "REFUNDED";
            if (f.first == "amount_gross") f.second = "-92.00";
        }
        QCOMPARE(notify(signedBody(refund)).status, 200);
        QCOMPARE(notify(signedBody(refund)).body.value("message").toString(), "Already processed");
        QCOMPARE(paidOnline(iid), "0.00");
        QCOMPARE(creditOf(cid), "0.00");
        const QJsonObject inv = invoice(iid);
        QCOMPARE(inv.value("status").toString(), "sent");
        QCOMPARE(inv.value("amount_paid").toString(), "50.00");
        QCOMPARE(notices(iid).first().toObject().value("kind").toString(), "refunded");
    }

    // Refunds in parts take back what they report, the client's credit part first, never more than
    // was paid; a refund reported before its payment waits for it. Each row: the refunds in order
    // ("-" reports the payment itself), then what is left online on the invoice and as credit.
    void refundsInPartsAndOutOfOrder_data() {
        QTest::addColumn<QString>("byHand");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("online");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("owed");
        QTest::newRow("a part refunded") << "" << QStringList{"-", "30.00"} << "62.00"
                                         << "0.00"
                                         << "30.00";
        QTest::newRow("two parts make the whole") << "" << QStringList{"-", "30.00", "62.00"} << "0.00"
                                                  << "0.00"
                                                  << "92.00";
        QTest::newRow("more than is left takes only what is left")
            << "" << QStringList{"-", "80.00", "20.00"} << "0.00"
            << "0.00"
            << "92.00";
        QTest::newRow("the credit part goes first") << "50.00" << QStringList{"-", "30.00"} << "42.00"
                                                    << "20.00"
                                                    << "0.00";
        QTest::newRow("refund before its payment") << "" << QStringList{"92.00", "-"} << "0.00"
                                                   << "0.00"
                                                   << "92.00";
        QTest::newRow("part refund before its payment") << "" << QStringList{"12.00", "-"} << "80.00"
                                                        << "0.00"
                                                        << "12.00";
    }
    void refundsInPartsAndOutOfOrder() {
        QFETCH(QString, byHand);
        QFETCH(QStringList, steps);
        QFETCH(QString, online);
        QFETCH(QString, credit);
        QFETCH(QString, owed);
        const qint64 cid = newClient("Khumalo Joinery " + QString::fromLatin1(QTest::currentDataTag()));
        const qint64 iid = newInvoice("80.00", cid); // 92,00 with VAT
        const Fields paid = notification(session(iid));
        if (!byHand.isEmpty()) recordByHand(iid, byHand);
        for (const QString& step : steps) {
            Fields sent = paid;
            for (auto& f : sent) {
                if (f.first == "payment_status" && step != "-") f.second = "REFUNDED";
                if (f.first == "amount_gross" && step != "-") f.second = "-" + step;
            }
            const auto answer = notify(signedBody(sent));
            QCOMPARE(answer.status, 200);
            // a repeat of any of them changes nothing
            QCOMPARE(notify(signedBody(sent)).body.value("message").toString(), "Already processed");
        }
        QCOMPARE(paidOnline(iid), online);
        QCOMPARE(creditOf(cid), credit);
        const QJsonObject inv = invoice(iid);
        QCOMPARE(inv.value("balance_due").toString(), owed);
        QCOMPARE(inv.value("status").toString(), owed == "0.00" ? "paid" : "sent");
    }

    // A refund is for the payment's amount at most: more is refused like any wrong amount.
    void aRefundOfMoreThanWasPaidIsRefused() {
        const qint64 iid = newInvoice("80.00");
        Fields refund = notification(session(iid), "REFUNDED");
        for (auto& f : refund)
            if (f.first == "amount_gross") f.second = "-92.01";
        QCOMPARE(notify(signedBody(refund)).status, 400);
    }

    // PayFast charges rand only: an invoice in another currency gets no session, with the reason.
    void onlyRandIsTakenOnline() {
        const qint64 iid = newInvoice("100.00", 0, "USD");
        const auto refused =
            server.call("POST", QStringLiteral("%1/%2/payment-session").arg(base).arg(iid), {}, token);
        QCOMPARE(refused.status, 422);
        QVERIFY(refused.body.value("errors").toObject().contains("currency"));
        QVERIFY(refused.body.value("message").toString().contains("ZAR"));
    }

    // Money counts only on issued invoices: a draft takes no payment by hand nor online.
    void aDraftTakesNoPayment() {
        const qint64 iid = newInvoice("50.00", 0, "ZAR", "draft");
        QVERIFY(iid > 0);
        const auto byHand = server.call("POST", QStringLiteral("%1/%2/record-payment").arg(base).arg(iid),
                                        {{"amount", "10.00"},
                                         {"payment_date", QDate::currentDate().toString("yyyy-MM-dd")},
                                         {"payment_method", "eft"}},
                                        token);
        QCOMPARE(byHand.status, 422);
        QCOMPARE(
            server.call("POST", QStringLiteral("%1/%2/payment-session").arg(base).arg(iid), {}, token).status,
            422);
        QCOMPARE(invoice(iid).value("amount_paid").toString(), "0.00");
    }

    // One session per invoice and amount, whatever line a caller sends for the checkout.
    void sessionsAreReusedWhateverTheItemName() {
        const qint64 iid = newInvoice("120.00");
        const QString first = session(iid, {{"item_name", "one"}}).value("payment_id").toString();
        QCOMPARE(session(iid, {{"item_name", "two"}}).value("payment_id").toString(), first);
        QCOMPARE(
            session(iid, {{"item_name", "three"}}).value("fields").toObject().value("item_name").toString(),
            "Invoice #" + invoice(iid).value("invoice_number").toString());
    }

    void gatewaySettingsAndAPassphraseCleared() {
        const QString settings = QStringLiteral("/portfolios/%1/settings/payment-gateways").arg(pid);
        const auto read = server.call("GET", settings, {}, token);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.body.value("data")
                     .toObject()
                     .value("settings")
                     .toObject()
                     .value("default_gateway_id")
                     .toInteger(),
                 gateway);
        QCOMPARE(server.call("PUT", settings, {{"online_payments_enabled", false}}, token).status, 200);
        const qint64 iid = newInvoice("10.00");
        const auto off =
            server.call("POST", QStringLiteral("%1/%2/payment-session").arg(base).arg(iid), {}, token);
        QCOMPARE(off.status, 422);
        QCOMPARE(server.call("PUT", settings, {{"online_payments_enabled", "maybe"}}, token).status, 422);
        QCOMPARE(server.call("PUT", settings, {{"online_payments_enabled", true}}, token).status, 200);
        QCOMPARE(
            server.call("POST", QStringLiteral("%1/%2/payment-session").arg(base).arg(iid), {}, token).status,
            200);

        // a stored passphrase can be cleared (the signature then goes without it), and set again
        const QString one = gatewaysPath() + "/" + QString::number(gateway);
        const auto cleared = server.call("PATCH", one, {{"clear_passphrase", true}}, token);
        QCOMPARE(cleared.body.value("data")
                     .toObject()
                     .value("gateway")
                     .toObject()
                     .value("has_passphrase")
                     .toBool(),
                 false);
        const auto set = server.call("PATCH", one, {{"passphrase", kPassphrase}}, token);
        QCOMPARE(
            set.body.value("data").toObject().value("gateway").toObject().value("has_passphrase").toBool(),
            true);
    }

    void publicDetailsShowOnlyTheTokensInvoice() {
        const qint64 iid = newInvoice("320.00");
        const QString link = session(iid).value("pay_link").toString();
        const QString payToken = link.section('/', -2, -2);
        QVERIFY(payToken.size() >= 32);
        const auto a = server.call("GET", "/public/invoices/details?token=" + payToken);
        QCOMPARE(a.status, 200);
        const QJsonObject d = a.body.value("data").toObject();
        QCOMPARE(d.value("invoice").toObject().value("id").toInteger(), iid);
        QCOMPARE(d.value("invoice").toObject().value("total_amount").toString(), "368.00");
        QCOMPARE(d.value("items").toArray().size(), 1);
        QCOMPARE(d.value("gateways").toArray().size(), 1);
        QVERIFY(!a.raw.contains(kMerchantKey.toUtf8()) && !a.raw.contains("merchant_id"));
        QCOMPARE(server.call("GET", "/public/invoices/details?token=" + QString(40, 'x')).status, 404);
        const auto started =
            server.call("POST", "/public/invoices/payment-session?token=" + payToken,
                        {{"gateway_id", gateway}, {"amount", "368.00"}, {"item_name", "Invoice #INV"}});
        QCOMPARE(started.status, 200);
        QVERIFY(started.body.value("data")
                    .toObject()
                    .value("checkout_url")
                    .toString()
                    .contains("/v1/public/payment/checkout/"));
    }
};

QTEST_MAIN(PaymentsServiceTest)
#include "test_payments_service.moc"
