#pragma once
#include <QDate>
#include <QJsonObject>

// The financial statements of a portfolio, computed from its postings: trial
// balance and balance sheet as of a date, profit and loss over a period with
// its months. Amounts go out as rand numbers exact to the cent.
namespace statement_records {

// The first day of the financial year holding `day`: the start of the
// portfolio's period that holds it, else the start month and day of its
// periods, else 1 March.
QDate yearStart(qint64 portfolioId, const QDate& day);

// Balances as of a date; revenue and cost accounts hold this financial year's movement
// only, the earlier years' profit standing as one retained-earnings line.
QJsonObject trialBalance(qint64 portfolioId, const QDate& asOf);
// Equity includes the profit of earlier financial years as a computed line;
// the current year's profit so far is net_income, so that
// assets = liabilities + equity + net_income.
QJsonObject balanceSheet(qint64 portfolioId, const QDate& asOf);
QJsonObject profitLoss(qint64 portfolioId, const QDate& from, const QDate& to);

} // namespace statement_records
