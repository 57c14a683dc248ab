// The business reports of a portfolio: revenue, invoices, clients and services (one report, each
// screen reading its sections), and the tax report with its VAT return.
#include "PortfolioReport.h"
#include "ReportPeriod.h"
#include "http/Router.h"

namespace {
// The path names the portfolio; a `portfolio_id` in the query cannot point the figures elsewhere.
Reply report(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    return envelope::ok(QJsonObject{{"report", portfolio_report::build(pid, report_period::read(req, pid))}});
}
} // namespace

void registerBusinessReportRoutes(Router& router) {
    for (const char* name : {"revenue", "invoices", "clients", "services"})
        router.add("GET", QStringLiteral("/portfolios/:pid/report/%1").arg(name),
                   Access::portfolio("reportcontroller.getportfolioreport"), report);
}
