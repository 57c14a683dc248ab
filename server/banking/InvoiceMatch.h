#pragma once
#include <QJsonArray>
#include <QJsonObject>

// A deposit that pays an open invoice: its amount equals what the invoice still owes, and its
// description names the invoice's number or its client (company, or first and last name). Only
// an invoice that is the one such match is offered, so a payment is never guessed between two.
namespace invoice_match {
// Each pending deposit of `lines` (imported transactions as listed) gains `invoice_match`
// {invoice_id, invoice_number, client_name, balance_due, label: "Payment of INV-0042"}.
QJsonArray annotate(qint64 portfolioId, const QJsonArray& lines);
// Records the deposit as a payment of the invoice and allocates the line to the bank account,
// in one transaction; 422 when the line no longer matches the invoice.
QJsonObject pay(qint64 portfolioId, qint64 userId, qint64 lineId, qint64 invoiceId, qint64 bankAccountId);
} // namespace invoice_match
