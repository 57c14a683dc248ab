#include "PaymentSessions.h"

#include "GatewayRecords.h"
#include "GatewaySettings.h"
#include "billing/InvoiceRecords.h"
#include "core/Clock.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QUrl>
#include <sodium.h>

namespace payment_sessions {
namespace {

constexpr int kItemNameLength = 100; // PayFast's limit

QString link(const QString& path) {
    return ServerConfig::current().serviceLinkBase + "/v1" + path;
}

QString newPaymentId() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return "NVP-" +
           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

// The form PayFast's checkout takes, in its documented order, signed.
payfast::Fields fieldsFor(const QJsonObject& session, const gateway_records::Gateway& g) {
    const QString token = invoice_records::payToken(session.value("invoice_id").toInteger());
    const auto client = sql::one(
        "SELECT c.first_name, c.last_name, c.email FROM invoices i JOIN clients c ON c.id = i.client_id "
        "WHERE i.id = ?",
        {session.value("invoice_id").toInteger()});
    payfast::Fields f = {{"merchant_id", g.merchantId},
                         {"merchant_key", g.merchantKey},
                         {"return_url", completeUrl(token)},
                         {"cancel_url", cancelledUrl(token)},
                         {"notify_url", notifyUrl()}};
    if (client) {
        f.append({"name_first", client->value("first_name").toString().left(100)});
        f.append({"name_last", client->value("last_name").toString().left(100)});
        if (const QString email = client->value("email").toString();
            Validation::isEmail(email) && email.size() <= 100)
            f.append({"email_address", email});
    }
    f.append({"m_payment_id", session.value("payment_ref").toString()});
    f.append({"amount", Money::fromCents(session.value("amount_cents").toInteger()).plain()});
    f.append({"item_name", session.value("item_name").toString()});
    payfast::Fields sent;
    for (const auto& field : f)
        if (!field.second.trimmed().isEmpty()) sent.append({field.first, field.second.trimmed()});
    sent.append({"signature", payfast::signature(sent, g.passphrase)});
    return sent;
}

} // namespace

QString completeUrl(const QString& payToken) {
    return link("/public/payment/complete?invoice=" + QUrl::toPercentEncoding(payToken));
}
QString cancelledUrl(const QString& payToken) {
    return link("/public/payment/cancelled?invoice=" + QUrl::toPercentEncoding(payToken));
}
QString notifyUrl() {
    return link("/public/payments/payfast/notify");
}
QString checkoutUrl(const QString& paymentId) {
    return link("/public/payment/checkout/" + QUrl::toPercentEncoding(paymentId));
}

Ask read(const QJsonObject& body) {
    Validation v(body);
    Ask ask;
    ask.gatewayId = v.integer("gateway_id", 1, std::numeric_limits<qint64>::max()).value_or(0);
    ask.gatewayType = v.text("gateway_type").toLower();
    ask.amount = v.money("amount");
    v.check();
    return ask;
}

QJsonObject start(qint64 pid, qint64 iid, const Ask& ask) {
    const QJsonObject inv = invoice_records::row(pid, iid);
    const QString number = inv.value("invoice_number").toString();
    const QString currency = inv.value("currency").toString();
    const Money owed =
        Money::fromCents(inv.value("total_cents").toInteger() - inv.value("paid_cents").toInteger());
    if (!gateway_settings::onlinePaymentsEnabled(pid)) {
        const QString text = QStringLiteral("Online payment is switched off for this business.");
        throw validationError({{"gateway_id", QJsonArray{text}}}, text);
    }
    if (currency != "ZAR") {
        const QString text = QStringLiteral("Online payment takes rand (ZAR) only: invoice %1 is in %2. Ask "
                                            "the business for another way to pay.")
                                 .arg(number, currency);
        throw validationError({{"currency", QJsonArray{text}}}, text);
    }
    if (inv.value("status").toString() == "draft") {
        const QString text =
            QStringLiteral("Invoice %1 is still a draft: it can be paid once it is issued.").arg(number);
        throw validationError({{"status", QJsonArray{text}}}, text);
    }
    if (owed.cents() <= 0)
        throw validationError({{"amount", QJsonArray{"This invoice is already paid."}}},
                              "This invoice is already paid.");
    if (ask.amount && *ask.amount != owed) {
        const QString text = QStringLiteral("The amount must be the %1 still owed on invoice %2.")
                                 .arg(owed.display(currency), number);
        throw validationError({{"amount", QJsonArray{text}}}, text);
    }
    const gateway_records::Gateway g = gateway_records::choose(pid, ask.gatewayId, ask.gatewayType);
    if (g.type != "payfast") {
        const QString text = QStringLiteral("Online payment through %1 is not available yet.").arg(g.name);
        throw validationError({{"gateway_id", QJsonArray{text}}}, text);
    }
    const QString itemName = ("Invoice #" + number).left(kItemNameLength);

    sql::Transaction tx;
    invoice_records::lock(pid, iid); // two asks at once: the second finds the first's session
    auto session = sql::one(
        "SELECT * FROM payment_sessions WHERE invoice_id = ? AND gateway_id = ? AND amount_cents = ? AND "
        "status = 'pending' ORDER BY id DESC LIMIT 1",
        {iid, g.id, owed.cents()});
    if (!session) {
        const qint64 id = sql::insert(
            "INSERT INTO payment_sessions (portfolio_id, invoice_id, gateway_id, payment_ref, amount_cents, "
            "item_name, status, created_at) VALUES (?, ?, ?, ?, ?, ?, 'pending', ?)",
            {pid, iid, g.id, newPaymentId(), owed.cents(), itemName, clock_text::now()});
        session = sql::one("SELECT * FROM payment_sessions WHERE id = ?", {id});
    }
    tx.commit();

    const payfast::Fields fields = fieldsFor(*session, g);
    QJsonObject byName;
    QJsonArray order;
    for (const auto& [name, value] : fields) {
        byName.insert(name, value);
        order.append(name);
    }
    const QString paymentId = session->value("payment_ref").toString();
    return QJsonObject{{"action", payfast::processUrl(g.testMode)},
                       {"method", "POST"},
                       {"fields", byName},
                       {"field_order", order},
                       {"checkout_url", checkoutUrl(paymentId)},
                       {"pay_link", invoice_records::payLink(invoice_records::payToken(iid))},
                       {"payment_id", paymentId},
                       {"gateway_id", g.id},
                       {"gateway_type", g.type},
                       {"amount", owed.plain()},
                       {"currency", currency}};
}

std::optional<Form> form(const QString& paymentId) {
    const auto session =
        sql::one("SELECT * FROM payment_sessions WHERE payment_ref = ? AND status = 'pending'", {paymentId});
    if (!session) return std::nullopt;
    const auto g = gateway_records::find(session->value("gateway_id").toInteger(),
                                         session->value("portfolio_id").toInteger());
    if (!g || !g->active || g->type != "payfast") return std::nullopt;
    // What is owed may have changed since (a payment recorded by hand): this form no longer fits.
    const auto inv = sql::one("SELECT total_cents - paid_cents AS owed FROM invoices WHERE id = ?",
                              {session->value("invoice_id").toInteger()});
    if (!inv || inv->value("owed").toInteger() != session->value("amount_cents").toInteger())
        return std::nullopt;
    return Form{payfast::processUrl(g->testMode),
                fieldsFor(*session, *g),
                session->value("portfolio_id").toInteger(),
                session->value("invoice_id").toInteger(),
                g->name,
                Money::fromCents(session->value("amount_cents").toInteger())};
}

} // namespace payment_sessions
