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

#include <QCryptographicHash>
#include <QtDebug>
#include <algorithm>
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

// One refund notification, however often it is posted: its signed fields, which its signature sums
// up (PayFast's refund notifications carry no id of their own). Kept hashed, never as posted.
QString notificationKey(const payfast::Fields& posted) {
    return QString::fromLatin1(
        QCryptographicHash::hash(payfast::value(posted, "signature").toLower().toLatin1(),
                                 QCryptographicHash::Sha256)
            .toHex());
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

// Applies one refund to the payment it takes back, inside the caller's transaction: first from the
// part kept as the client's credit (as far as that credit is still there), then from the invoice;
// never more than is left of the payment. What neither still holds is said, not hidden.
void applyRefund(const QJsonObject& inv, const Paid& p, const QJsonObject& refund) {
    const auto paid =
        sql::one("SELECT * FROM gateway_payments WHERE gateway_payment_id = ?", {p.gatewayPaymentId});
    const qint64 amount = paid->value("amount_cents").toInteger();
    const qint64 refunded = paid->value("refunded_cents").toInteger();
    const qint64 take = std::min(refund.value("amount_cents").toInteger(), amount - refunded);
    const QString number = inv.value("invoice_number").toString();
    const QString now = clock_text::now();
    sql::run("UPDATE gateway_refunds SET status = 'applied', taken_cents = ?, applied_at = ? WHERE id = ?",
             {std::max<qint64>(0, take), now, refund.value("id").toInteger()});
    if (take <= 0) {
        payment_notices::add(
            p.portfolioId, p.invoiceId, "refunded",
            Money::fromCents(refund.value("amount_cents").toInteger()),
            QStringLiteral("%1 reported a refund on invoice %2 (%3), but all of that payment was taken back "
                           "before: nothing more was changed.")
                .arg(p.gatewayName, number, p.paymentId));
        return;
    }
    const qint64 cid = inv.value("client_id").toInteger();
    const qint64 creditLeft =
        paid->value("credit_cents").toInteger() - paid->value("refunded_credit_cents").toInteger();
    const qint64 fromCredit = std::min({take, creditLeft, std::max<qint64>(0, creditBalance(cid))});
    if (fromCredit > 0)
        moveCredit(cid, -fromCredit, "Refunded by " + p.gatewayName + " (" + p.paymentId + ")");
    const qint64 fromInvoice =
        invoice_receipts::reverse(inv, p.gatewayPaymentId, Money::fromCents(take - fromCredit)).cents();
    const qint64 unsettled = take - fromCredit - fromInvoice;
    const bool whole = refunded + take >= amount;
    sql::run("UPDATE gateway_payments SET refunded_cents = refunded_cents + ?, refunded_credit_cents = "
             "refunded_credit_cents + ?, status = ?, reversed_at = ? WHERE id = ?",
             {take, fromCredit, whole ? "reversed" : "complete", whole ? QVariant(now) : QVariant(),
              paid->value("id").toInteger()});

    QString message = QStringLiteral("%1 of the %2 paid online for invoice %3 was taken back by %4 (%5).")
                          .arg(Money::fromCents(take).display("ZAR"), Money::fromCents(amount).display("ZAR"),
                               number, p.gatewayName, refund.value("status_text").toString().toLower());
    if (fromInvoice > 0)
        message += QStringLiteral(" %1 is owed on the invoice again.")
                       .arg(Money::fromCents(fromInvoice).display("ZAR"));
    if (fromCredit > 0)
        message += QStringLiteral(" %1 of the client's credit was taken back.")
                       .arg(Money::fromCents(fromCredit).display("ZAR"));
    if (unsettled > 0)
        message += QStringLiteral(" %1 of it had already been used as credit and is still to be settled with "
                                  "the client.")
                       .arg(Money::fromCents(unsettled).display("ZAR"));
    payment_notices::add(p.portfolioId, p.invoiceId, "refunded", Money::fromCents(take), message);
}

// Refunds reported before their payment, applied now that it is recorded.
void applyWaitingRefunds(const QJsonObject& inv, const Paid& p) {
    for (const QJsonValue& refund : sql::all(
             "SELECT * FROM gateway_refunds WHERE gateway_payment_id = ? AND status = 'waiting' ORDER BY id",
             {p.gatewayPaymentId}))
        applyRefund(inv, p, refund.toObject());
}

// Records a complete payment: as far as the invoice still owes it, a receipt on the invoice; the
// rest the client's credit. A repeat breaks the payment's unique key (DatabaseError::Duplicate).
void record(const Paid& p) {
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
    applyWaitingRefunds(invoice_records::lock(p.portfolioId, p.invoiceId), p);
    tx.commit();
}

// Keeps a refund once by its notification and applies it, or keeps it waiting for its payment.
// A repeat breaks the refund's unique key (DatabaseError::Duplicate). Answers whether it was applied.
bool takeBack(const Paid& p, const QString& status, Money refundAmount, const QString& key) {
    sql::Transaction tx;
    const QJsonObject inv = invoice_records::lock(p.portfolioId, p.invoiceId);
    const qint64 id = sql::insert(
        "INSERT INTO gateway_refunds (portfolio_id, invoice_id, gateway_payment_id, notification_key, "
        "status_text, amount_cents, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {p.portfolioId, p.invoiceId, p.gatewayPaymentId, key, status, refundAmount.cents(),
         clock_text::now()});
    const auto paid = sql::one("SELECT invoice_id FROM gateway_payments WHERE gateway_payment_id = ?",
                               {p.gatewayPaymentId});
    const bool applied = paid && paid->value("invoice_id").toInteger() == p.invoiceId;
    if (applied)
        applyRefund(inv, p, *sql::one("SELECT * FROM gateway_refunds WHERE id = ?", {id}));
    else
        payment_notices::add(
            p.portfolioId, p.invoiceId, "refund_waiting", refundAmount,
            QStringLiteral(
                "%1 reported a refund of %2 on invoice %3 (%4) before reporting the payment itself: "
                "it is taken back as soon as the payment is reported.")
                .arg(p.gatewayName, refundAmount.display("ZAR"), inv.value("invoice_number").toString(),
                     p.paymentId));
    tx.commit();
    return applied;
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
    const QString status = payfast::value(posted, "payment_status").toUpper();
    // A payment is for exactly what was asked; a refund takes back all of it or a part.
    const auto gross = Money::parse(payfast::value(posted, "amount_gross"));
    const qint64 asked = session->value("amount_cents").toInteger();
    const qint64 reported = gross ? std::abs(gross->cents()) : 0;
    if (kTakenBack.contains(status) ? (reported <= 0 || reported > asked) : reported != asked)
        return refuse(400, "the amount is not what was asked", paymentId, remote);
    if (!payfast::confirmedByPayFast(payfast::notificationParams(posted), gateway->testMode))
        return refuse(400, "PayFast did not confirm it", paymentId, remote);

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
    bool waiting = false;
    try {
        if (status == "COMPLETE")
            record(paid);
        else
            waiting = !takeBack(paid, status, Money::fromCents(reported), notificationKey(posted));
    } catch (const DatabaseError& e) {
        if (e.kind != DatabaseError::Duplicate) throw;
        qInfo().noquote() << "PayFast notification repeated for payment" << paymentId << ": already recorded";
        return Outcome{200, "Already processed", false};
    }
    if (waiting) {
        qInfo().noquote() << "PayFast refund for payment" << paymentId
                          << "kept until its payment is reported";
        return Outcome{200, "Refund kept until its payment is reported", true};
    }
    qInfo().noquote() << "PayFast payment" << paymentId << (status == "COMPLETE" ? "recorded" : "taken back")
                      << "for invoice" << paid.invoiceId;
    return Outcome{200, status == "COMPLETE" ? "Payment recorded" : "Payment taken back", true};
}

} // namespace payment_notifications
