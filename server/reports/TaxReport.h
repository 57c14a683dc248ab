#pragma once
#include <QDate>
#include <QJsonObject>
#include <QStringList>

// The tax report of a portfolio over a period: the VAT its tax invoices charged (totals, by
// paid, unpaid and overdue, and each invoice), and the period's VAT return laid out by the boxes
// of SARS's VAT201.
namespace tax_report {

// How an invoice's supply is declared: standard-rated (box 1), standard-rated capital goods (1A),
// zero-rated (2), zero-rated export (2A) or exempt (3).
inline const QStringList kTreatments = {"standard", "capital", "zero_rated", "export", "exempt"};
// The invoice date fields a report may be read by.
inline const QStringList kDateFields = {"created_at", "issue_date", "due_date", "paid_at"};

QJsonObject build(qint64 portfolioId, const QDate& start, const QDate& end, const QString& dateField);

// The VAT201 of the period. Output tax is what the issued tax invoices of the period (by issue
// date) charged, less the VAT of credit notes posted in the journal (an entry debiting a revenue
// account and the VAT account). Input tax is what the journal debited to the VAT account beside a
// purchase: an asset bought is capital goods (box 14), an expense or cost of sales other goods and
// services (box 15). A VAT debit beside neither (a payment to SARS) is not input tax. Sales
// posted in the journal are not counted again: the invoices are the sales.
QJsonObject vat201(qint64 portfolioId, const QDate& start, const QDate& end);

// 422 unless the treatment fits what the invoice charged: standard and capital charge VAT, the
// others none.
void checkTreatment(qint64 portfolioId, qint64 invoiceId, const QString& treatment);

} // namespace tax_report
