#include "PaymentNotifications.h"

#include "GatewayRecords.h"
#include "PayFast.h"
#include "billing/InvoiceReceipts.h"
#include "billing/InvoiceRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QtDebug>
#include <sodium.h>

namespace payment_notifications {
namespace {

// Posted text as it may appear in a log line: short, one line, printable.
QString loggable(const QString& text) {
    QString out = text.left(64);
    for (QChar& c : out)
        if (!c.isPrint()) c = '?';
    return out.isEmpty() ? QStringLiteral("-") : out;
}

// The log names the payment and the reason, never a credential or the signature.
Outcome refuse(int status, const QString& reason, const QString& paymentId, const QString& remote) {
    qWarning().noquote() << "PayFast notification refused:" << reason << "payment" << loggable(paymentId)
                         << "from" << remote;
    return Outcome{status, reason, false};
}

bool sameText(const QString& a, const QString& b) {
    const QByteArray x = a.toLatin1().toLower(), y = b.toLatin1().toLower();
    return x.size() == y.size() && sodium_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

} // namespace

Outcome handle(const QByteArray& body, const QString& remote) {
    const payfast::Fields posted = payfast::parseForm(body);
    const QString paymentId = payfast::value(posted, "m_payment_id");
    if (!payfast::fromAcceptedSource(remote))
        return refuse(403, "not from an accepted source address", paymentId, remote);
    if (posted.isEmpty() || payfast::value(posted, "signature").isEmpty())
        return refuse(400, "no signed fields", paymentId, remote);

    const auto session = sql::one("SELECT * FROM payment_sessions WHERE payment_ref = ?", {paymentId});
    if (!session) return refuse(400, "unknown payment id", paymentId, remote);
    const auto gateway = gateway_records::find(session->value("gateway_id").toInteger(),
                                               session->value("portfolio_id").toInteger());
    if (!gateway || gateway->type != "payfast")
        return refuse(400, "the payment's gateway is gone", paymentId, remote);
    if (!sameText(payfast::notificationSignature(posted, gateway->passphrase),
                  payfast::value(posted, "signature")))
        return refuse(400, "wrong signature", paymentId, remote);
    if (payfast::value(posted, "merchant_id") != gateway->merchantId)
        return refuse(400, "another merchant's payment", paymentId, remote);
    const auto gross = Money::parse(payfast::value(posted, "amount_gross"));
    if (!gross || gross->cents() != session->value("amount_cents").toInteger())
        return refuse(400, "the amount is not what was asked", paymentId, remote);
    const QString status = payfast::value(posted, "payment_status");
    if (session->value("status").toString() != "pending") {
        qInfo().noquote() << "PayFast notification repeated for payment" << paymentId
                          << "(" + loggable(status) + "): already processed";
        return Outcome{200, "Already processed", false};
    }
    if (!payfast::confirmedByPayFast(payfast::notificationParams(posted), gateway->testMode))
        return refuse(400, "PayFast did not confirm it", paymentId, remote);
    if (status != "COMPLETE") {
        qInfo().noquote() << "PayFast notification for payment" << paymentId << "with status"
                          << loggable(status) << ": nothing recorded";
        return Outcome{200, "Noted", false};
    }

    const qint64 pid = session->value("portfolio_id").toInteger(),
                 iid = session->value("invoice_id").toInteger();
    const QString gatewayPaymentId = payfast::value(posted, "pf_payment_id").left(100);
    try {
        sql::Transaction tx;
        const QJsonObject inv = invoice_records::lock(pid, iid);
        // Two copies at once: the first to change the session records; the other finds it done.
        if (sql::run(
                "UPDATE payment_sessions SET status = 'complete', gateway_payment_id = ?, completed_at = ? "
                "WHERE id = ? AND status = 'pending'",
                {gatewayPaymentId.isEmpty() ? paymentId : gatewayPaymentId, clock_text::now(),
                 session->value("id").toInteger()})
                .numRowsAffected() != 1)
            return Outcome{200, "Already processed", false};
        invoice_receipts::Receipt receipt;
        receipt.amount = *gross;
        receipt.date = invoice_records::today(pid);
        receipt.method = "payfast";
        receipt.notes = "Paid online through " + gateway->name + " (" + paymentId + ")";
        receipt.gatewayReference = gatewayPaymentId.isEmpty() ? paymentId : gatewayPaymentId;
        invoice_receipts::receive(inv, receipt, 0);
        tx.commit();
    } catch (const HttpError& e) {
        return refuse(e.status, "not recorded: " + e.message, paymentId, remote);
    } catch (const DatabaseError& e) {
        if (e.kind != DatabaseError::Duplicate) throw;
        qInfo().noquote() << "PayFast notification repeated for payment" << paymentId << ": already recorded";
        return Outcome{200, "Already processed", false};
    }
    qInfo().noquote() << "PayFast payment" << paymentId << "recorded for invoice" << iid;
    return Outcome{200, "Payment recorded", true};
}

} // namespace payment_notifications
