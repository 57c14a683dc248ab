#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Journal entries posted from a business document (an invoice and its payments, a client's
// credit, a credit note, a payroll run): where each comes from, and what switching posting on
// would post, as the journal shows them. No widgets.
namespace posted_entry {
bool isPosted(const QJsonObject& entry);
// "Invoice", "Client credit", "Credit note", "Payroll run"; "Manual" for an entry made by hand.
QString sourceText(const QJsonObject& entry);
// The screen that shows the entry's document, or empty when it has none.
QString sourcePath(const QJsonObject& entry);
// Why a posted entry is not edited or deleted here.
QString refusal(const QJsonObject& entry);
// The preview of switching posting on, one line per kind of document and per one left out:
// "2 invoices: R 16 675,00".
QString previewText(const QJsonObject& preview);
} // namespace posted_entry
