// The bookkeeping home's and the financial overview's reads: a year's overview from the ledger,
// and whether a financial year can be set up.
#include "FinancialOverview.h"
#include "http/QueryReader.h"
#include "http/Router.h"

namespace {

int yearOf(QueryReader& query) {
    const std::optional<qint64> year = query.integer("year", 2000, 2100);
    if (!year) query.reject("year", "The year field is required.");
    query.check();
    return int(*year);
}

// The portfolio is the caller's `portfolio_id` (query), checked for membership like every route.
Reply overview(Request& req) {
    QueryReader query(req);
    return envelope::ok(financial_overview::build(req.membership.portfolioId, yearOf(query)));
}

// The requested year starts on the 1st of `start_month` when given, else where the portfolio's
// years start.
Reply availability(Request& req) {
    QueryReader query(req);
    const std::optional<qint64> month = query.integer("start_month", 1, 12);
    const int year = yearOf(query);
    financial_overview::Range r = financial_overview::yearRange(req.membership.portfolioId, year);
    if (month) r = {QDate(year, int(*month), 1), QDate(year, int(*month), 1).addYears(1).addDays(-1)};
    return envelope::ok(financial_overview::availability(req.membership.portfolioId, r.start, r.end));
}

} // namespace

void registerOverviewRoutes(Router& router) {
    router.add("GET", "/bookkeeping/financial-overview",
               Access::portfolio("bookkeepingcontroller.profitloss"), overview);
    router.add("GET", "/portfolios/:pid/bookkeeping/financial-periods/availability",
               Access::portfolio("bookkeepingcontroller.getfinancialperiods"), availability);
}
