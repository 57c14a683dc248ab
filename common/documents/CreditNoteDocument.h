#pragma once
#include <QJsonObject>
#include <QString>

// A credit note as the client receives it, with what the VAT Act asks of one: the words
// "Credit Note", both parties' names, addresses and VAT numbers, the number and date of the
// invoice it corrects, the reason, and the amount and VAT credited.
namespace credit_note_document {

// `note` as the service answers a credit note (with its items); the portfolio and client records.
QString html(const QJsonObject& note, const QJsonObject& portfolio, const QJsonObject& client);
// "CN-00001.pdf".
QString fileName(const QJsonObject& note);

} // namespace credit_note_document
