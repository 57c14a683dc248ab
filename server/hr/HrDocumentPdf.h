#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A document as it is printed and filed: the business's name, the title, the cleaned body, and
// once acknowledged, who acknowledged it, when, and the digest of the text they read.
namespace hr_document_pdf {
QString html(qint64 portfolioId, const QJsonObject& document);
// The PDF; 502 with the PDF service's reason when it cannot print.
QByteArray pdf(qint64 portfolioId, const QJsonObject& document);
// "written-warning.pdf": the title in lower case, runs of other characters as "-".
QString fileName(const QJsonObject& document);
} // namespace hr_document_pdf
