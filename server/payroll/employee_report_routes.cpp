// An employee's payroll report: the employee, the payroll configuration with the salary band and
// its recommendations, and the recurring set-up valued by the valuation rule. The figures of
// payslips in the range (by payment date, voided revisions left out) come from the payroll runs;
// overtime and leave, until they answer here, are left out, never shown as zeros.
#include "EmployeePayRecords.h"
#include "EmployeeRecords.h"
#include "http/HttpError.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {
using pay_type_records::Family;

QJsonObject configuration(qint64 pid, const QJsonObject& e, QJsonArray& notes) {
    QJsonObject out;
    const auto one = [&](const char* table, const char* idField, const char* member,
                         const QStringList& fields) {
        const qint64 id = e.value(idField).toInteger();
        if (id <= 0) return;
        const auto r = sql::one(
            QStringLiteral("SELECT * FROM %1 WHERE id = ? AND portfolio_id = ?").arg(table), {id, pid});
        if (!r) return;
        QJsonObject shown;
        for (const QString& f : fields)
            shown.insert(f, r->value(f));
        out.insert(member, shown);
        if (const QString text = r->value("recommendation_notes").toString(); !text.isEmpty())
            notes.append(QJsonObject{{"source", member}, {"text", text}});
    };
    one("payroll_departments", "department_config_id", "department", {"name", "code", "manager_title"});
    one("payroll_job_titles", "job_title_config_id", "job_title", {"title", "code", "level_name"});
    return out;
}

QJsonArray lines(qint64 pid, qint64 id, Family family) {
    QJsonArray out;
    for (const QJsonValue& v : employee_pay_records::lines(pid, id, family)) {
        const QJsonObject l = v.toObject();
        out.append(QJsonObject{{"name", l.value("name")},
                               {"type", l.value("eff_type")},
                               {"value", l.value("eff_value")},
                               {"amount", l.value("amount")},
                               {"basis", l.value("basis")},
                               {"is_active", l.value("is_active")}});
    }
    return out;
}

Reply employeeReport(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const qint64 id = employee_records::resolve(pid, req.params.value("key"));
    QueryReader q(req);
    const auto from = q.date("start_date"), to = q.date("end_date");
    q.check();
    if (from && to && *from > *to)
        throw validationError({{"start_date", QJsonArray{"Report start date cannot be after the end date"}}});
    const QJsonObject e = employee_records::employee(pid, id);
    QJsonObject employee;
    for (const char* f : {"full_name", "first_name", "last_name", "position", "department", "status",
                          "employee_id", "salary", "hire_date", "email", "phone"})
        employee.insert(f, e.value(f));
    QJsonArray notes;
    const QJsonObject config = configuration(pid, e, notes);
    const QJsonArray contributions = lines(pid, id, Family::EmployerContribution);
    Money monthly;
    for (const QJsonValue& c : contributions)
        if (c.toObject().value("is_active").toBool() && c.toObject().value("amount").isDouble())
            monthly = monthly.plus(Money::fromJsonOrZero(c.toObject().value("amount"))).value_or(monthly);
    const QString label = from || to ? (from ? from->toString("d MMM yyyy") : QString("…")) + " – " +
                                           (to ? to->toString("d MMM yyyy") : QString("…"))
                                     : QStringLiteral("All time");
    QString where = "portfolio_id = ? AND employee_id = ? AND voided_at IS NULL";
    QVariantList binds{pid, id};
    if (from) {
        where += " AND payment_date >= ?";
        binds << from->toString("yyyy-MM-dd");
    }
    if (to) {
        where += " AND payment_date <= ?";
        binds << to->toString("yyyy-MM-dd");
    }
    const auto paid =
        sql::one("SELECT COUNT(*) AS n, CAST(COALESCE(SUM(gross_cents), 0) AS BIGINT) AS gross, "
                 "CAST(COALESCE(SUM(net_cents), 0) AS BIGINT) AS net FROM payslips WHERE " +
                     where,
                 binds);
    return envelope::ok(QJsonObject{
        {"employee", employee},
        {"payroll_summary",
         QJsonObject{{"payslip_count", paid->value("n").toInteger()},
                     {"total_gross", Money::fromCents(paid->value("gross").toInteger()).toJson()},
                     {"total_net", Money::fromCents(paid->value("net").toInteger()).toJson()}}},
        {"filters",
         QJsonObject{{"start_date", from ? QJsonValue(from->toString("yyyy-MM-dd")) : QJsonValue()},
                     {"end_date", to ? QJsonValue(to->toString("yyyy-MM-dd")) : QJsonValue()},
                     {"label", label}}},
        {"payroll_configuration", config},
        {"salary_band", e.value("salary_band")},
        {"recommendation_notes", notes},
        {"allowances", lines(pid, id, Family::Allowance)},
        {"deductions", lines(pid, id, Family::Deduction)},
        {"contributions",
         QJsonObject{{"items", contributions}, {"estimated_monthly_amount", monthly.toJson()}}}});
}
} // namespace

void registerEmployeeReportRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/payroll/analytics/employees/:key",
               Access::portfolio("payrollanalyticscontroller.employeereport"), employeeReport);
}
