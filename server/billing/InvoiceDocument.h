#pragma once
#include "InvoiceDocumentData.h"

#include <QJsonObject>

// The document data of a stored invoice: the portfolio issues it, the client receives it.
namespace invoice_document {
InvoiceDocumentData fromInvoice(const QJsonObject& invoice, const QJsonObject& portfolio);
}
