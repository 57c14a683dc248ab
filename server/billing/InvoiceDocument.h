#pragma once
#include "InvoiceDocumentData.h"

#include <QJsonObject>

// The document data of a stored invoice: the portfolio issues it, the client receives it.
namespace invoice_document {
InvoiceDocumentData fromInvoice(const QJsonObject& invoice, const QJsonObject& portfolio,
                                const QJsonObject& client);
// The stored invoice of the portfolio as the client receives it, through a template.
QString html(qint64 portfolioId, const QJsonObject& invoice, const QJsonObject& invoiceTemplate);
// The portfolio and client records an invoice or quote of the portfolio names (empty when gone).
QJsonObject portfolioRecord(qint64 portfolioId);
QJsonObject clientRecord(qint64 portfolioId, qint64 clientId);
} // namespace invoice_document
