#pragma once
#include <QDate>
#include <QJsonObject>

// The financial overview of a portfolio's year, from its ledger: the income statement with its
// months and categories, the balance sheet at the year's end, the cash of its bank and cash
// accounts, key ratios and the change against the year before; and, beside them, what its
// invoices billed in the year, which the ledger does not hold unless someone posted it.
namespace financial_overview {

struct Range {
    QDate start, end;
};
// The financial year named after `year`: its stored period, else the portfolio's cycle (1 March
// when it has none) starting in that year.
Range yearRange(qint64 portfolioId, int year);

QJsonObject build(qint64 portfolioId, int year);

// Whether a financial year from `start` to `end` can be set up: the requested dates and the
// stored periods that overlap them.
QJsonObject availability(qint64 portfolioId, const QDate& start, const QDate& end);

} // namespace financial_overview
