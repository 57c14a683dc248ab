// The start screen's summary of a portfolio.
#include "DashboardOverview.h"
#include "http/Router.h"

namespace {
// The path names the portfolio; a `portfolio_id` in the query is not read, so
// it cannot point the figures anywhere else.
Reply overview(Request& req) {
    return envelope::ok(dashboard::overview(req.membership.portfolioId));
}
} // namespace

void registerDashboardRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/dashboard/overview", Access::portfolio("reportcontroller.dashboard"),
               overview);
}
