#pragma once
#include "Money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Credit notes: how an issued invoice is corrected. A credit note credits the whole invoice,
// chosen lines of it or an amount, at the invoice's VAT rate. What it credits first comes off
// what the invoice still owes; the rest (an invoice already paid) becomes the client's credit.
namespace credit_note_records {

struct Line {
    QString description;
    qint64 quantityUnits = 0; // ten-thousandths
    Money unitPrice, total;
};

// What a request asks to credit, worked out against the invoice and checked (422 naming
// `lines`, `amount` or `reason`): every figure in cents, none of it stored yet.
struct Draft {
    QString reason, issueDate;
    QList<Line> lines;
    Money subtotal, tax, total;
};
Draft read(const QJsonObject& body, const QJsonObject& invoiceRow, const QString& today);

// Issues the credit note inside the caller's transaction, after invoice_records::lock: takes
// the next number of the series, stores it with its lines and settles it against the invoice
// and the client's credit. The one point where a credit note comes into being; answers its id.
qint64 issue(const QJsonObject& invoiceRow, const Draft& draft, qint64 userId);

// The credit note of the portfolio with its lines and the invoice it corrects, or 404.
QJsonObject find(qint64 portfolioId, qint64 creditNoteId);
// The credit notes of an invoice, oldest first (without lines).
QJsonArray ofInvoice(qint64 portfolioId, qint64 invoiceId);
// A stored row as the program reads it (without lines).
QJsonObject json(const QJsonObject& row);

} // namespace credit_note_records
