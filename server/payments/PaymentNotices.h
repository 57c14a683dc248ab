#pragma once
#include "Money.h"

#include <QJsonArray>
#include <QString>

// What the business is told of its online payments: each payment received, the part kept as a
// client's credit, each refund; newest first.
namespace payment_notices {

// Inside the caller's transaction. `kind`: "received", "credit_kept" or "refunded".
void add(qint64 portfolioId, qint64 invoiceId, const QString& kind, Money amount, const QString& message);
// The portfolio's notices, or one invoice's when invoiceId is given: id, invoice_id, invoice_number,
// kind, amount, message, created_at.
QJsonArray list(qint64 portfolioId, qint64 invoiceId = 0, int limit = 100);

} // namespace payment_notices
