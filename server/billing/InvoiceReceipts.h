#pragma once
#include "Money.h"

#include <QJsonObject>
#include <QString>

// Money received against an invoice, by hand, from credit or through a payment
// gateway: the one place that stores a receipt and marks an invoice paid.
namespace invoice_receipts {

struct Receipt {
    Money amount;
    QString date;   // YYYY-MM-DD
    QString method; // "eft", "cash", "credit_card", "credit", or the gateway's type
    QString notes;
    QString gatewayReference; // the gateway's own id for the payment; empty for others
};

// Inside the caller's transaction, after invoice_records::lock: refuses money on a
// draft and what would overpay (422), stores the payment and moves the invoice to paid when it
// is covered. A userId of 0 records no one (a gateway's notification).
// Answers the reply's message.
QString receive(const QJsonObject& invoice, const Receipt& receipt, qint64 userId);

// Inside the caller's transaction, after invoice_records::lock: a gateway's payment taken back
// (refunded or reversed by the gateway), whole or up to `upTo`, no longer counts; an invoice it had
// paid is owed again. Answers what was taken back (nothing when no such payment counts).
Money reverse(const QJsonObject& invoice, const QString& gatewayReference, Money upTo);

} // namespace invoice_receipts
