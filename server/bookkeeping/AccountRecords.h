#pragma once
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Ledger accounts of a portfolio and their balances, read from the postings.
namespace account_records {

// "asset", "liability", "equity", "revenue", "cost_of_sales", "expense".
const QStringList& types();

// The account of this portfolio, or 404: another portfolio's account is never seen.
QJsonObject account(qint64 portfolioId, qint64 accountId);
// Checks the form fields and answers the values to store. On update the code
// may be sent back but never changed.
QJsonObject validated(qint64 portfolioId, const QJsonObject& body, const QJsonObject* existing);
bool hasPostings(qint64 accountId);

struct Totals {
    qint64 debitCents = 0;
    qint64 creditCents = 0;
    qint64 balance() const { return debitCents - creditCents; }
};
// Debits and credits per account over the postings dated from `from` to `to`
// (YYYY-MM-DD, both included; empty means open-ended), of one account when given.
QHash<qint64, Totals> totals(qint64 portfolioId, const QString& from = {}, const QString& to = {},
                             qint64 accountId = 0);

// The record as the program reads it; current_balance is debits less credits.
QJsonObject toJson(const QJsonObject& row, const Totals& totals);

// The account's general ledger over a range: the balance brought forward from the day before
// `from`, each line in date order with the running balance after it, and the balance carried at
// `to`. Balances are debits less credits.
QJsonObject ledger(qint64 portfolioId, qint64 accountId, const QDate& from, const QDate& to);

} // namespace account_records
