// Leave requests, balances, decisions and accrual. An employee's leave is reached by the employee
// key under the portfolio named in the query or body (`portfolio_id`), like the leave types; the
// decisions sit under the portfolio's path.
#include "LeaveRecords.h"
#include "http/HttpError.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "payroll/EmployeeRecords.h"

#include <QJsonArray>

namespace {
qint64 employeeOf(Request& req) {
    return employee_records::resolve(req.membership.portfolioId, req.params.value("key"));
}

Reply summary(Request& req) {
    QueryReader q(req);
    const auto asOf = q.date("as_of");
    q.check();
    return envelope::ok(leave_records::summary(req.membership.portfolioId, employeeOf(req),
                                               asOf.value_or(QDate::currentDate())));
}

Reply requests(Request& req) {
    const QJsonArray items = leave_records::requestsOf(req.membership.portfolioId, employeeOf(req));
    return envelope::ok(QJsonObject{{"items", items}, {"requests", items}});
}

Reply submit(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    QJsonObject body = req.body;
    // The short names the program may send.
    for (const auto& [from, to] :
         {std::pair{"start", "start_date"}, {"end", "end_date"}, {"type_id", "leave_type_id"}})
        if (!body.contains(to) && body.contains(from)) body.insert(to, body.take(from));
    const qint64 id = leave_records::create(pid, employeeOf(req), body, req.caller.id);
    return envelope::ok(QJsonObject{{"request", leave_records::request(pid, id)}},
                        "Leave request submitted successfully", 201);
}

Handler deciding(const QString& action, const QString& done) {
    return [action, done](Request& req) {
        return envelope::ok(
            QJsonObject{{"request", leave_records::decide(req.membership.portfolioId, req.idParam("id"),
                                                          action, req.caller.id)}},
            "Leave request " + done + " successfully");
    };
}

// Every request touching a range, for the management screen and the team calendar.
Reply portfolioRequests(Request& req) {
    QueryReader q(req);
    const auto from = q.date("from"), to = q.date("to");
    const QString status = q.oneOf("status", {"pending", "approved", "rejected", "cancelled"});
    q.check();
    const QJsonArray items = leave_records::requestsBetween(
        req.membership.portfolioId, from.value_or(QDate()), to.value_or(QDate()),
        status.isEmpty() ? QStringList{} : QStringList{status});
    return envelope::ok(QJsonObject{{"items", items}, {"requests", items}});
}

Reply accrue(Request& req) {
    const int n = leave_records::accrue(req.membership.portfolioId);
    return envelope::ok(QJsonObject{{"employees", n}}, "Leave accrual triggered successfully");
}
} // namespace

void registerLeaveRoutes(Router& router) {
    const QString employee = "/employees/:key/leave";
    router.add("GET", employee + "/summary", Access::portfolio("leaverequestcontroller.list"), summary);
    router.add("GET", employee + "/requests", Access::portfolio("leaverequestcontroller.list"), requests);
    router.add("POST", employee + "/requests", Access::portfolio("leaverequestcontroller.store"), submit);
    const QString base = "/portfolios/:pid/leave/requests";
    router.add("GET", base, Access::portfolio("leaverequestcontroller.list"), portfolioRequests);
    router.add("POST", base + "/:id/approve", Access::portfolio("leaverequestcontroller.decide"),
               deciding("approve", "approved"));
    router.add("POST", base + "/:id/reject", Access::portfolio("leaverequestcontroller.decide"),
               deciding("reject", "rejected"));
    router.add("POST", base + "/:id/cancel", Access::portfolio("leaverequestcontroller.cancel"),
               deciding("cancel", "cancelled"));
    router.add("POST", "/leave/accrue", Access::portfolio("leavecontroller.accrue"), accrue);
}
