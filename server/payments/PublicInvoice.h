#pragma once
#include <QJsonObject>
#include <QString>

// What a payer holding an invoice's pay token may see: the business, the
// invoice, its lines and the portfolio's gateways (never a credential).
namespace public_invoice {
// The details for the token, or an empty object when it names no invoice.
QJsonObject details(const QString& payToken);
} // namespace public_invoice
