#pragma once
#include "InvoiceDocumentData.h"

#include <QString>
#include <QStringList>

// The plain A4 page that credit notes and statements of account print on: the title, the
// two parties side by side, then the document's own tables. Widget-free, as every document.
namespace plain_document {

// A party's block: its title, name and lines, escaped.
QString party(const DocumentParty& p);
// A table of escaped cells; columns after the first are right-aligned; `strong` rows bold.
QString table(const QStringList& headers, const QList<QStringList>& rows, const QList<int>& strong = {});
// A label and value list ("Credit note number", "CN-00001").
QString facts(const QList<QPair<QString, QString>>& rows);
// The whole page: title, the issuer and the recipient, then `body` (already HTML).
QString page(const QString& title, const DocumentParty& issuer, const DocumentParty& recipient,
             const QString& body);

} // namespace plain_document
