#include "InvoiceReceipts.h"

#include "bookkeeping/posting/Posting.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <algorithm>

namespace invoice_receipts {

QString receive(const QJsonObject& inv, const Receipt& r, qint64 userId) {
    const qint64 iid = inv.value("id").toInteger();
    const QString currency = inv.value("currency").toString();
    const QString number = inv.value("invoice_number").toString();
    const Money owed =
        Money::fromCents(inv.value("total_cents").toInteger() - inv.value("paid_cents").toInteger());
    // Money counts only on issued invoices: a draft is owed by nobody yet.
    if (inv.value("status").toString() == "draft") {
        const QString message =
            "Invoice " + number + " is still a draft: issue it before recording money on it.";
        throw validationError({{"amount", QJsonArray{message}}}, message);
    }
    if (owed.cents() <= 0)
        throw validationError({{"amount", QJsonArray{"Nothing is owed on invoice " + number + "."}}},
                              "Invoice " + number + " has nothing left to pay.");
    if (r.amount > owed) {
        const QString message =
            QStringLiteral("The amount of %1 is more than the %2 still owed on invoice %3.")
                .arg(r.amount.display(currency), owed.display(currency), number);
        throw validationError({{"amount", QJsonArray{message}}}, message);
    }
    const QString now = clock_text::now();
    const qint64 pid = inv.value("portfolio_id").toInteger();
    const qint64 id = sql::insert(
        "INSERT INTO invoice_payments (portfolio_id, invoice_id, client_id, transaction_ref, status, "
        "payment_method, amount_cents, currency, payment_date, paid_at, gateway_reference, notes, "
        "created_by, created_at) VALUES (?, ?, ?, '', 'COMPLETE', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {pid, iid, inv.value("client_id").toInteger(), r.method, r.amount.cents(), currency, r.date, now,
         r.gatewayReference.isEmpty() ? QVariant() : QVariant(r.gatewayReference), r.notes,
         userId > 0 ? QVariant(userId) : QVariant(), now});
    sql::run(
        "UPDATE invoice_payments SET transaction_ref = ? WHERE id = ?",
        {QStringLiteral("%1-%2").arg(r.method == "credit" ? "CRD" : "PAY").arg(id, 6, 10, QChar('0')), id});
    const bool settled = r.amount == owed;
    sql::run("UPDATE invoices SET paid_cents = paid_cents + ?, status = CASE WHEN ? = 1 THEN 'paid' ELSE "
             "status END, "
             "paid_at = CASE WHEN ? = 1 THEN ? ELSE paid_at END, updated_at = ? WHERE id = ?",
             {r.amount.cents(), settled ? 1 : 0, settled ? 1 : 0, now, now, iid});
    posting::payment(pid, id);
    return settled ? QStringLiteral("%1 received: invoice %2 is paid in full.")
                         .arg(r.amount.display(currency), number)
                   : QStringLiteral("%1 received: %2 still owed on invoice %3.")
                         .arg(r.amount.display(currency), owed.minus(r.amount)->display(currency), number);
}

Money reverse(const QJsonObject& inv, const QString& gatewayReference, Money upTo) {
    const qint64 iid = inv.value("id").toInteger();
    const auto payment = sql::one("SELECT id, amount_cents FROM invoice_payments WHERE invoice_id = ? AND "
                                  "gateway_reference = ? AND status = 'COMPLETE'",
                                  {iid, gatewayReference});
    if (!payment || upTo.cents() <= 0) return Money();
    const qint64 held = payment->value("amount_cents").toInteger();
    const qint64 cents = std::min(held, upTo.cents());
    const QString now = clock_text::now();
    // Taken back whole, the payment no longer counts; in part, it counts for what is left of it.
    if (cents == held)
        sql::run("UPDATE invoice_payments SET status = 'REFUNDED' WHERE id = ?",
                 {payment->value("id").toInteger()});
    else
        sql::run("UPDATE invoice_payments SET amount_cents = amount_cents - ? WHERE id = ?",
                 {cents, payment->value("id").toInteger()});
    sql::run(
        "UPDATE invoices SET paid_cents = paid_cents - ?, status = CASE WHEN status = 'paid' THEN 'sent' "
        "ELSE status END, paid_at = NULL, updated_at = ? WHERE id = ?",
        {cents, now, iid});
    posting::payment(inv.value("portfolio_id").toInteger(), payment->value("id").toInteger());
    return Money::fromCents(cents);
}

} // namespace invoice_receipts
