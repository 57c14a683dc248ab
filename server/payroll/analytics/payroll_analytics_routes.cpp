// Payroll analytics over one payroll month (year and month) or an explicit date range.
#include "PayrollAnalytics.h"
#include "http/Envelope.h"
#include "http/HttpError.h"
#include "http/QueryReader.h"
#include "http/Router.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QTimeZone>

namespace {
using pay_type_records::Family;
using payroll_analytics::Period;

// Both dates, else the year and month (this month where the business is, when neither is given).
Period period(const Request& req) {
    QueryReader q(req);
    const auto from = q.date("start_date"), to = q.date("end_date");
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Africa/Johannesburg")).date();
    const int year = int(q.integer("year", 2000, 2100).value_or(today.year()));
    const int month = int(q.integer("month", 1, 12).value_or(today.month()));
    q.check();
    if (from && to) {
        if (*from > *to)
            throw validationError(
                {{"start_date", QJsonArray{"The start date cannot be after the end date."}}});
        return {*from, *to, from->toString("d MMM yyyy") + " – " + to->toString("d MMM yyyy")};
    }
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1),
            QLocale(QLocale::English, QLocale::SouthAfrica).toString(first, "MMMM yyyy")};
}

Reply employees(Request& req) {
    return envelope::ok(payroll_analytics::employees(req.membership.portfolioId, period(req)));
}
Reply deductions(Request& req) {
    return envelope::ok(payroll_analytics::types(req.membership.portfolioId, Family::Deduction, period(req)));
}
Reply allowances(Request& req) {
    return envelope::ok(payroll_analytics::types(req.membership.portfolioId, Family::Allowance, period(req)));
}
Reply contributions(Request& req) {
    return envelope::ok(
        payroll_analytics::types(req.membership.portfolioId, Family::EmployerContribution, period(req)));
}
Reply leaves(Request& req) {
    return envelope::ok(payroll_analytics::leaves(req.membership.portfolioId, period(req)));
}
Reply payslips(Request& req) {
    return envelope::ok(payroll_analytics::payslips(req.membership.portfolioId, period(req)));
}
} // namespace

void registerPayrollAnalyticsRoutes(Router& router) {
    const auto access = Access::portfolio("payrollanalyticscontroller.figures");
    router.add("GET", "/portfolios/:pid/payroll/analytics/employees", access, employees);
    router.add("GET", "/portfolios/:pid/payroll/analytics/deductions", access, deductions);
    router.add("GET", "/portfolios/:pid/payroll/analytics/allowances", access, allowances);
    router.add("GET", "/portfolios/:pid/payroll/analytics/contributions", access, contributions);
    router.add("GET", "/portfolios/:pid/payroll/analytics/leaves", access, leaves);
    router.add("GET", "/portfolios/:pid/payroll/analytics/payslips", access, payslips);
}
