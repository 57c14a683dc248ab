#pragma once
#include "billing/PdfService.h"

#include <QJsonObject>
#include <QString>

// A quote's document: the stored quote drawn through its template (the saved one
// it was made with, else the built-in one) and printed by the PDF service.
namespace quote_document {
QString html(qint64 portfolioId, const QJsonObject& quote);
pdf_service::Printed pdf(qint64 portfolioId, const QJsonObject& quote);
// "Q-00001.pdf"
QString fileName(const QJsonObject& quote);
} // namespace quote_document
