#pragma once
#include <QJsonObject>
#include <QString>

// A client's statement of account as the client receives it: the period, the balance
// brought forward, each transaction with the running balance, the closing balance and
// the age analysis of what is owed.
namespace account_statement_document {

// `statement` as the service answers it; the portfolio and client records.
QString html(const QJsonObject& statement, const QJsonObject& portfolio, const QJsonObject& client);
// "statement-C-0001_2027-01-31.pdf" (the client's number, else its id).
QString fileName(const QJsonObject& statement, const QJsonObject& client);

} // namespace account_statement_document
