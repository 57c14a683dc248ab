#include "CreditNoteDocument.h"

#include "Dates.h"
#include "DocumentParties.h"
#include "DocumentText.h"
#include "Money.h"
#include "PlainDocument.h"

#include <QJsonArray>

namespace credit_note_document {

QString html(const QJsonObject& note, const QJsonObject& portfolio, const QJsonObject& client) {
    const QString currency = note.value("currency").toString("ZAR");
    const auto money = [&](const char* key) {
        return document_text::formatDocumentMoney(Money::fromJsonOrZero(note.value(key)), currency);
    };
    QList<QStringList> rows;
    for (const QJsonValue& v : note.value("items").toArray()) {
        const QJsonObject i = v.toObject();
        rows.append(
            {i.value("description").toString(),
             Decimal::fromJson(i.value("quantity")).value_or(Decimal{1, 0}).plain().replace('.', ','),
             document_text::formatDocumentMoney(Money::fromJsonOrZero(i.value("unit_price")), currency),
             document_text::formatDocumentMoney(Money::fromJsonOrZero(i.value("total_price")), currency)});
    }
    const QString body =
        plain_document::facts(
            {{"Credit note number", note.value("credit_note_number").toString()},
             {"Date", dates::writtenFromIso(note.value("issue_date").toString())},
             {"Corrects invoice", note.value("invoice_number").toString()},
             {"Invoice date", dates::writtenFromIso(note.value("invoice_issue_date").toString())},
             {"Reason", note.value("reason").toString()}}) +
        plain_document::table({"Description", "Quantity", "Unit price", "Amount"}, rows) +
        plain_document::table({"", "Amount"},
                              {{"Amount credited excl. VAT", money("subtotal")},
                               {document_parties::taxLabel(note.value("tax_rate").toString()) + " credited",
                                money("tax_amount")},
                               {"Total credited", money("total_amount")}},
                              {2});
    return plain_document::page("Credit Note", document_parties::issuer(portfolio, "From"),
                                document_parties::customer(client, "To"), body);
}

QString fileName(const QJsonObject& note) {
    return note.value("credit_note_number").toString("credit-note") + ".pdf";
}

} // namespace credit_note_document
