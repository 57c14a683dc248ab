// The financial statements of a portfolio, read from its ledger.
#include "StatementRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"

#include <QJsonArray>

namespace {

QDate dateParam(const Request& req, const QString& key, const QDate& fallback) {
    const QString text = req.queryValue(key).trimmed();
    if (text.isEmpty()) return fallback;
    const QDate d = QDate::fromString(text.left(10), "yyyy-MM-dd");
    if (!d.isValid() || d.year() < 1900) throw validationError({{key, QJsonArray{"The date must be written YYYY-MM-DD."}}});
    return d;
}

Reply trialBalance(Request& req) {
    return envelope::ok(statement_records::trialBalance(req.membership.portfolioId, dateParam(req, "as_of_date", QDate::currentDate())));
}

Reply balanceSheet(Request& req) {
    return envelope::ok(statement_records::balanceSheet(req.membership.portfolioId, dateParam(req, "as_of_date", QDate::currentDate())));
}

// Without dates: the financial year holding today.
Reply profitLoss(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QDate start = statement_records::yearStart(pid, QDate::currentDate());
    const QDate from = dateParam(req, "start_date", start);
    const QDate to = dateParam(req, "end_date", start.addYears(1).addDays(-1));
    if (to < from) throw validationError({{"end_date", QJsonArray{"The end date must not be before the start date."}}});
    if (from.addYears(10) < to) throw validationError({{"end_date", QJsonArray{"A statement covers at most ten years."}}});
    return envelope::ok(statement_records::profitLoss(pid, from, to));
}

} // namespace

void registerStatementRoutes(Router& router) {
    const QString base = "/portfolios/:pid/bookkeeping";
    router.add("GET", base + "/trial-balance", Access::portfolio("bookkeepingcontroller.trialbalance"), trialBalance);
    router.add("GET", base + "/balance-sheet", Access::portfolio("bookkeepingcontroller.balancesheet"), balanceSheet);
    router.add("GET", base + "/profit-loss", Access::portfolio("bookkeepingcontroller.profitloss"), profitLoss);
}
