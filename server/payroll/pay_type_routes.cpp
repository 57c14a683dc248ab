// Payroll types and their assignment to employees: deduction, allowance and employer-contribution
// types per portfolio, each employee's assignments valued by the valuation rule, and leave types.
#include "EmployeePayRecords.h"
#include "EmployeeRecords.h"
#include "LeaveTypeRecords.h"
#include "PayTypeRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {
using pay_type_records::Family;

QString listKey(Family f) {
    return f == Family::Deduction   ? "deduction_types"
           : f == Family::Allowance ? "allowance_types"
                                    : "employer_contribution_types";
}

int positive(const QString& text, int fallback, int most) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 ? std::min(n, most) : fallback;
}

Reply listTypes(Request& req, Family family) {
    const QJsonArray all = pay_type_records::list(req.membership.portfolioId, family,
                                                  req.queryValue("search").trimmed().left(100));
    // Employer contributions page; the others answer the whole list.
    const int limit =
        positive(req.queryValue("limit"), family == Family::EmployerContribution ? 50 : 500, 500);
    const int pages = std::max<int>(1, int((all.size() + limit - 1) / limit));
    const int page = std::min(positive(req.queryValue("page"), 1, 1000000), pages);
    QJsonArray items;
    for (qsizetype i = qsizetype(page - 1) * limit;
         i < std::min<qsizetype>(all.size(), qsizetype(page) * limit); ++i)
        items.append(all.at(i));
    return envelope::ok(QJsonObject{
        {"items", items},
        {listKey(family), items},
        {"pagination",
         QJsonObject{{"page", page}, {"limit", limit}, {"total", all.size()}, {"pages", pages}}}});
}

Reply createType(Request& req, Family family) {
    const qint64 pid = req.membership.portfolioId;
    pay_type_records::ensureStatutory(pid);
    const QJsonObject t = pay_type_records::type(pid, family, pay_type_records::save(pid, family, req.body));
    return envelope::ok(QJsonObject{{"type", t}, {"item", t}, {"id", t.value("id")}}, "Payroll type created",
                        201);
}

Reply updateType(Request& req, Family family) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonObject t =
        pay_type_records::type(pid, family, pay_type_records::save(pid, family, req.body, req.idParam("id")));
    return envelope::ok(QJsonObject{{"type", t}, {"item", t}, {"id", t.value("id")}}, "Payroll type updated");
}

Reply deleteType(Request& req, Family family) {
    const bool deleted = pay_type_records::remove(req.membership.portfolioId, family, req.idParam("id"));
    return envelope::ok(
        QJsonObject{{"id", req.idParam("id")}, {"deleted", deleted}, {"deactivated", !deleted}},
        deleted ? "Payroll type deleted"
                : "The type is in use, so it was deactivated and keeps its name on past payslips");
}

qint64 employeeOf(Request& req) {
    return employee_records::resolve(req.membership.portfolioId, req.params.value("key"));
}

Reply employeeLines(Request& req, Family family, qint64 employeeId) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonArray lines = employee_pay_records::lines(pid, employeeId, family);
    QJsonObject out{{"items", lines}, {"figures", employee_pay_records::figures(pid, employeeId)}};
    out.insert(family == Family::Deduction   ? "deductions"
               : family == Family::Allowance ? "allowances"
                                             : "contributions",
               lines);
    return envelope::ok(out);
}

Reply assignLine(Request& req, Family family, qint64 employeeId, const QString& done) {
    const qint64 pid = req.membership.portfolioId;
    // A list replaces the employee's whole list; one assignment is added or changed.
    if (req.body.value("items").isArray())
        employee_pay_records::replace(pid, employeeId, family, req.body.value("items").toArray());
    else
        employee_pay_records::assign(pid, employeeId, family, req.body);
    Reply r = employeeLines(req, family, employeeId);
    r.body.insert("message", done);
    return r;
}

void registerFamily(Router& router, const QString& base, Family family, const QString& controller) {
    router.add("GET", base, Access::portfolio(controller + ".index"),
               [family](Request& r) { return listTypes(r, family); });
    router.add("POST", base, Access::portfolio(controller + ".store"),
               [family](Request& r) { return createType(r, family); });
    for (const char* method : {"PATCH", "PUT"})
        router.add(method, base + "/:id", Access::portfolio(controller + ".update"),
                   [family](Request& r) { return updateType(r, family); });
    router.add("DELETE", base + "/:id", Access::portfolio(controller + ".destroy"),
               [family](Request& r) { return deleteType(r, family); });
}

void registerAssignments(Router& router, const QString& path, Family family) {
    const QString base = "/portfolios/:pid/employees/:key/" + path;
    router.add("GET", base, Access::portfolio("employeecontroller.show"),
               [family](Request& r) { return employeeLines(r, family, employeeOf(r)); });
    for (const char* method : {"POST", "PATCH"})
        router.add(method, base, Access::portfolio("employeecontroller.assignpay"),
                   [family](Request& r) { return assignLine(r, family, employeeOf(r), "Assignment saved"); });
    router.add("DELETE", base + "/:typeId", Access::portfolio("employeecontroller.assignpay"),
               [family](Request& r) {
                   employee_pay_records::unassign(r.membership.portfolioId, employeeOf(r), family,
                                                  r.idParam("typeId"));
                   return envelope::ok(QJsonObject{{"type_id", r.idParam("typeId")}}, "Assignment removed");
               });
}

// Employer contributions name the employee by its numeric id in the body.
qint64 bodyEmployee(Request& req) {
    const QJsonValue v = req.body.value("employee_id");
    const qint64 id = v.isDouble() ? v.toInteger() : v.toString().toLongLong();
    if (id <= 0) throw validationError({{"employee_id", QJsonArray{"The employee_id field is required."}}});
    return employee_records::resolve(req.membership.portfolioId, QString::number(id));
}

Reply listLeaveTypes(Request& req) {
    const QJsonArray all =
        leave_type_records::list(req.membership.portfolioId, req.queryValue("search").trimmed().left(100));
    return envelope::ok(
        QJsonObject{{"items", all},
                    {"leave_types", all},
                    {"pagination",
                     QJsonObject{{"page", 1}, {"limit", all.size()}, {"total", all.size()}, {"pages", 1}}}});
}
} // namespace

void registerPayTypeRoutes(Router& router) {
    registerFamily(router, "/portfolios/:pid/deductions/types", Family::Deduction, "deductiontypecontroller");
    registerFamily(router, "/portfolios/:pid/allowances/types", Family::Allowance, "allowancetypecontroller");
    registerFamily(router, "/portfolios/:pid/employer-contributions/types", Family::EmployerContribution,
                   "employercontributioncontroller");
    registerAssignments(router, "deductions", Family::Deduction);
    registerAssignments(router, "allowances", Family::Allowance);

    const QString contributions = "/portfolios/:pid/employer-contributions";
    router.add("POST", contributions + "/assign", Access::portfolio("employeecontroller.assignpay"),
               [](Request& r) {
                   return assignLine(r, Family::EmployerContribution, bodyEmployee(r),
                                     "Employer contribution assigned");
               });
    router.add("POST", contributions + "/unassign", Access::portfolio("employeecontroller.assignpay"),
               [](Request& r) {
                   const QJsonValue type = r.body.value("type_id");
                   if (!type.isDouble())
                       throw validationError({{"type_id", QJsonArray{"The type_id field is required."}}});
                   employee_pay_records::unassign(r.membership.portfolioId, bodyEmployee(r),
                                                  Family::EmployerContribution, type.toInteger());
                   return envelope::ok(QJsonObject{{"type_id", type}}, "Employer contribution unassigned");
               });
    router.add("GET", contributions + "/employee/:key", Access::portfolio("employeecontroller.show"),
               [](Request& r) { return employeeLines(r, Family::EmployerContribution, employeeOf(r)); });

    router.add("GET", "/leave/types", Access::portfolio("leavetypecontroller.index"), listLeaveTypes);
    router.add("POST", "/leave/types", Access::portfolio("leavetypecontroller.store"), [](Request& r) {
        const qint64 pid = r.membership.portfolioId;
        const QJsonObject t = leave_type_records::type(pid, leave_type_records::save(pid, r.body));
        return envelope::ok(QJsonObject{{"leave_type", t}, {"id", t.value("id")}}, "Leave type created", 201);
    });
    router.add("PATCH", "/leave/types/:id", Access::portfolio("leavetypecontroller.update"), [](Request& r) {
        const qint64 pid = r.membership.portfolioId;
        const QJsonObject t =
            leave_type_records::type(pid, leave_type_records::save(pid, r.body, r.idParam("id")));
        return envelope::ok(QJsonObject{{"leave_type", t}, {"id", t.value("id")}}, "Leave type updated");
    });
    router.add("DELETE", "/leave/types/:id", Access::portfolio("leavetypecontroller.destroy"),
               [](Request& r) {
                   leave_type_records::remove(r.membership.portfolioId, r.idParam("id"));
                   return envelope::ok(QJsonObject{{"id", r.idParam("id")}}, "Leave type deleted");
               });
}
