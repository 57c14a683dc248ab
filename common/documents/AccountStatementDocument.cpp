#include "AccountStatementDocument.h"

#include "Dates.h"
#include "DocumentParties.h"
#include "DocumentText.h"
#include "Money.h"
#include "PlainDocument.h"

#include <QJsonArray>

namespace account_statement_document {

QString html(const QJsonObject& s, const QJsonObject& portfolio, const QJsonObject& client) {
    const QString currency = s.value("currency").toString("ZAR");
    const auto money = [&](const QJsonValue& v) {
        return v.toString().isEmpty()
                   ? QString()
                   : document_text::formatDocumentMoney(Money::fromJsonOrZero(v), currency);
    };
    QList<QStringList> rows{{dates::writtenFromIso(s.value("from").toString()), "", "Balance brought forward",
                             "", "", money(s.value("opening_balance"))}};
    for (const QJsonValue& v : s.value("entries").toArray()) {
        const QJsonObject e = v.toObject();
        rows.append({dates::writtenFromIso(e.value("date").toString()), e.value("reference").toString(),
                     e.value("description").toString(), money(e.value("debit")), money(e.value("credit")),
                     money(e.value("balance"))});
    }
    rows.append({dates::writtenFromIso(s.value("to").toString()), "", "Closing balance", "", "",
                 money(s.value("closing_balance"))});
    const QJsonObject a = s.value("aging").toObject();
    const QString body =
        plain_document::facts({{"Period", dates::writtenFromIso(s.value("from").toString()) + " to " +
                                              dates::writtenFromIso(s.value("to").toString())},
                               {"Amount due", money(s.value("closing_balance"))}}) +
        plain_document::table({"Date", "Reference", "Description", "Debit", "Credit", "Balance"}, rows,
                              {int(rows.size()) - 1}) +
        plain_document::table(
            {"Current", "30 days", "60 days", "90 days +", "Credit held"},
            {{money(a.value("current")), money(a.value("days_30")), money(a.value("days_60")),
              money(a.value("days_90_plus")), money(a.value("credit_held"))}});
    const QString bank = document_parties::bankingNote(portfolio, client.value("client_number").toString());
    return plain_document::page(
        "Statement of Account", document_parties::issuer(portfolio, "From"),
        document_parties::customer(client, "To"),
        body + (bank.isEmpty() ? QString() : "<p>" + document_text::escapeHtml(bank) + "</p>"));
}

QString fileName(const QJsonObject& s, const QJsonObject& client) {
    const QString number = client.value("client_number").toString().trimmed();
    return QStringLiteral("statement-%1_%2.pdf")
        .arg(number.isEmpty() ? QString::number(client.value("id").toInteger()) : number,
             s.value("to").toString());
}

} // namespace account_statement_document
