#pragma once
#include "InvoiceDocumentData.h"

#include <QJsonObject>
#include <QString>

// Who issues and who receives an invoice or quote, from the portfolio and client records,
// with what the VAT Act asks of a tax invoice: names, addresses and VAT numbers.
namespace document_parties {

// The trading name, else the registered name.
QString businessName(const QJsonObject& portfolio);
// A VAT vendor's invoice is a "Tax Invoice"; other portfolios issue an "Invoice".
QString invoiceTitle(const QJsonObject& portfolio);
// Address lines, phone, e-mail, VAT and registration numbers of the portfolio.
DocumentParty issuer(const QJsonObject& portfolio, const QString& title);
// Name (person or company), address lines, e-mail and VAT number of a client record.
DocumentParty customer(const QJsonObject& client, const QString& title);
// How to pay by EFT, from the portfolio's `banking_details` ("" without a bank account):
// "Pay by EFT: FNB · Account holder … · Account 62… (Cheque) · Branch code 250655 · Reference INV-00001".
QString bankingNote(const QJsonObject& portfolio, const QString& reference);
// The VAT row's label for a rate as stored ("15.00" → "VAT 15%", "14.5" → "VAT 14,5%").
QString taxLabel(const QString& rate);

} // namespace document_parties
