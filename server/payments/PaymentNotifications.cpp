#include "PaymentNotifications.h"

#include "GatewayRecords.h"
#include "InvoiceState.h"
#include "PayFast.h"
#include "PaymentNotices.h"
#include "billing/InvoiceReceipts.h"
#include "billing/InvoiceRecords.h"
#include "bookkeeping/posting/Posting.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QtDebug>
#include <sodium.h>

namespace payment_notifications {
namespace {

// Statuses by which PayFast takes back a payment it reported complete.
const QStringList kTakenBack = {"REFUNDED", "REVERSED", "CHARGEBACK"};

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

qint64 creditBalance(qint64 clientId) {
    return sql::scalar("SELECT credit_balance_cents FROM clients WHERE id = ?", {clientId}).toLongLong();
}

// Moves a client's credit by `cents` (negative takes it away) with its line in the credit ledger.
void moveCredit(qint64 clientId, qint64 cents, const QString& notes) {
    sql::run("UPDATE clients SET credit_balance_cents = credit_balance_cents + ? WHERE id = ?",
             {cents, clientId});
    sql::run("INSERT INTO client_credit_entries (client_id, type, amount_cents, balance_after_cents, notes, "
             "created_by, created_at) VALUES (?, ?, ?, ?, ?, NULL, ?)",
             {clientId, cents > 0 ? "add" : "remove", std::abs(cents), creditBalance(clientId), notes,
              clock_text::now()});
    posting::newestClientCredit(clientId, true);
}

struct Paid {
    qint64 portfolioId = 0, invoiceId = 0, sessionId = 0;
    QString paymentId, gatewayPaymentId, gatewayName;
    Money amount;
};

// Records a complete payment: as far as the invoice still owes it, a receipt on the invoice; the
// rest the client's credit. Answers false when this payment was recorded before.
bool record(const Paid& p) {
    sql::Transaction tx;
    const QJsonObject inv = invoice_records::lock(p.portfolioId, p.invoiceId);
    const QString number = inv.value("invoice_number").toString();
    const qint64 owed = invoice_state::owed(inv.value("status").toString()) && inv.value("currency") == "ZAR"
                            ? invoice_state::balanceDue(inv.value("total_cents").toInteger(),
                                                        inv.value("paid_cents").toInteger())
                            : 0;
    const Money applied = Money::fromCents(std::min(owed, p.amount.cents()));
    const Money credit = Money::fromCents(p.amount.cents() - applied.cents());
    sql::insert("INSERT INTO gateway_payments (portfolio_id, invoice_id, session_id, gateway_payment_id, "
                "amount_cents, applied_cents, credit_cents, status, created_at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, 'complete', ?)",
                {p.portfolioId, p.invoiceId, p.sessionId, p.gatewayPaymentId, p.amount.cents(),
                 applied.cents(), credit.cents(), clock_text::now()});
    sql::run(
        "UPDATE payment_sessions SET status = 'complete', gateway_payment_id = COALESCE(gateway_payment_id, "
        "?), completed_at = COALESCE(completed_at, ?) WHERE id = ?",
        {p.gatewayPaymentId, clock_text::now(), p.sessionId});
    const QString through = "Paid online through " + p.gatewayName + " (" + p.paymentId + ")";
    if (applied.cents() > 0) {
        invoice_receipts::Receipt receipt;
        receipt.amount = applied;
        receipt.date = invoice_records::today(p.portfolioId);
        receipt.method = "payfast";
        receipt.notes = through;
        receipt.gatewayReference = p.gatewayPaymentId;
        invoice_receipts::receive(inv, receipt, 0);
    }
    QString message = QStringLiteral("%1 paid online for invoice %2 through %3.")
                          .arg(p.amount.display("ZAR"), number, p.gatewayName);
    if (credit.cents() > 0) {
        moveCredit(inv.value("client_id").toInteger(), credit.cents(),
                   through + ": more than invoice " + number + " still owed");
        message +=
            applied.cents() > 0
                ? QStringLiteral(" %1 was applied to the invoice; %2 it no longer owed is kept as the "
                                 "client's credit.")
                      .arg(applied.display("ZAR"), credit.display("ZAR"))
                : QStringLiteral(" The invoice owed nothing more, so all of it is kept as the client's "
                                 "credit.");
    }
    payment_notices::add(p.portfolioId, p.invoiceId, credit.cents() > 0 ? "credit_kept" : "received",
                         p.amount, message);
    tx.commit();
    return true;
}

// Takes back what a complete payment recorded. Answers false when there is nothing (left) to take back.
bool takeBack(const Paid& p, const QString& status) {
    sql::Transaction tx;
    const QJsonObject inv = invoice_records::lock(p.portfolioId, p.invoiceId);
    const auto paid =
        sql::one("SELECT * FROM gateway_payments WHERE gateway_payment_id = ?", {p.gatewayPaymentId});
    if (!paid || paid->value("invoice_id").toInteger() != p.invoiceId ||
        sql::run("UPDATE gateway_payments SET status = 'reversed', reversed_at = ? WHERE id = ? AND status = "
                 "'complete'",
                 {clock_text::now(), paid->value("id").toInteger()})
                .numRowsAffected() != 1)
        return false;
    const QString number = inv.value("invoice_number").toString();
    const Money fromInvoice = invoice_receipts::reverse(inv, p.gatewayPaymentId);
    QString message = QStringLiteral("%1 of invoice %2 was taken back by %3 (%4).")
                          .arg(Money::fromCents(paid->value("amount_cents").toInteger()).display("ZAR"),
                               number, p.gatewayName, status.toLower());
    if (fromInvoice.cents() > 0)
        message += QStringLiteral(" %1 is owed on the invoice again.").arg(fromInvoice.display("ZAR"));
    if (const qint64 credit = paid->value("credit_cents").toInteger(); credit > 0) {
        // Credit already spent cannot be taken back from the ledger: it is said, not hidden.
        const qint64 cid = inv.value("client_id").toInteger();
        const qint64 taken = std::min(credit, std::max<qint64>(0, creditBalance(cid)));
        if (taken > 0) moveCredit(cid, -taken, "Refunded by " + p.gatewayName + " (" + p.paymentId + ")");
        message += QStringLiteral(" %1 of the client's credit was taken back.")
                       .arg(Money::fromCents(taken).display("ZAR"));
        if (taken < credit)
            message += QStringLiteral(" %1 of that credit had already been used and is still to be settled "
                                      "with the client.")
                           .arg(Money::fromCents(credit - taken).display("ZAR"));
    }
    payment_notices::add(p.portfolioId, p.invoiceId, "refunded",
                         Money::fromCents(paid->value("amount_cents").toInteger()), message);
    tx.commit();
    return true;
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
    // A deleted gateway is still found: a payment made through it before is checked by its keys.
    const auto gateway = gateway_records::find(session->value("gateway_id").toInteger(),
                                               session->value("portfolio_id").toInteger());
    if (!gateway || gateway->type != "payfast")
        return refuse(400, "the payment's gateway is unknown", paymentId, remote);
    if (!sameText(payfast::notificationSignature(posted, gateway->passphrase),
                  payfast::value(posted, "signature")))
        return refuse(400, "wrong signature", paymentId, remote);
    if (payfast::value(posted, "merchant_id") != gateway->merchantId)
        return refuse(400, "another merchant's payment", paymentId, remote);
    const auto gross = Money::parse(payfast::value(posted, "amount_gross"));
    if (!gross || std::abs(gross->cents()) != session->value("amount_cents").toInteger())
        return refuse(400, "the amount is not what was asked", paymentId, remote);
    if (!payfast::confirmedByPayFast(payfast::notificationParams(posted), gateway->testMode))
        return refuse(400, "PayFast did not confirm it", paymentId, remote);

    const QString status = payfast::value(posted, "payment_status").toUpper();
    const QString gatewayPaymentId = payfast::value(posted, "pf_payment_id").left(100);
    const Paid paid{session->value("portfolio_id").toInteger(),
                    session->value("invoice_id").toInteger(),
                    session->value("id").toInteger(),
                    paymentId,
                    gatewayPaymentId.isEmpty() ? paymentId : gatewayPaymentId,
                    gateway->name,
                    Money::fromCents(session->value("amount_cents").toInteger())};
    if (status != "COMPLETE" && !kTakenBack.contains(status)) {
        qInfo().noquote() << "PayFast notification for payment" << paymentId << "with status"
                          << loggable(status) << ": nothing recorded";
        return Outcome{200, "Noted", false};
    }
    try {
        const bool done = status == "COMPLETE" ? record(paid) : takeBack(paid, status);
        if (!done) return Outcome{200, "Already processed", false};
    } catch (const DatabaseError& e) {
        if (e.kind != DatabaseError::Duplicate) throw;
        qInfo().noquote() << "PayFast notification repeated for payment" << paymentId << ": already recorded";
        return Outcome{200, "Already processed", false};
    }
    qInfo().noquote() << "PayFast payment" << paymentId << (status == "COMPLETE" ? "recorded" : "taken back")
                      << "for invoice" << paid.invoiceId;
    return Outcome{200, status == "COMPLETE" ? "Payment recorded" : "Payment taken back", true};
}

} // namespace payment_notifications
