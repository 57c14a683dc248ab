#pragma once
#include "ReportPeriod.h"

#include <QJsonObject>

// The business report of a portfolio over a period, computed in SQL over every record of the
// period (never over a page): its basics, team, revenue, invoices, clients, projects, services,
// employees and the risk flags they raise, as the `sections` of one report.
namespace portfolio_report {
QJsonObject build(qint64 portfolioId, const report_period::Period& period);
} // namespace portfolio_report
