#include "PayrollAnalytics.h"

#include "Money.h"
#include "payroll/EmployeePayRecords.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QMap>

namespace payroll_analytics {
namespace {
using pay_type_records::Family;

QJsonValue money(qint64 cents) {
    return Money::fromCents(cents).toJson();
}

QVariantList binds(qint64 pid, const Period& p) {
    return {pid, p.from.toString(Qt::ISODate), p.to.toString(Qt::ISODate)};
}

// The live payslips paid in the period, as a condition over `payslips s`.
const QString kSlipsInPeriod =
    "s.portfolio_id = ? AND s.payment_date >= ? AND s.payment_date <= ? AND s.voided_at IS NULL";

// Where a family's amounts stand on a payslip.
QString lineCondition(Family family) {
    switch (family) {
    case Family::Allowance:
        return "l.section = 'earning' AND l.code = 'allowance'";
    case Family::Deduction:
        return "l.section = 'deduction'";
    case Family::EmployerContribution:
        return "l.section = 'employer'";
    }
    return "1 = 0";
}

struct TypeFigures {
    QString name, basis, type;
    int assignments = 0;
    QSet<qint64> employees;
    qint64 estimated = 0;
    bool estimatedKnown = false;
    qint64 actual = 0;
};
} // namespace

QJsonObject Period::json() const {
    return {
        {"start_date", from.toString(Qt::ISODate)}, {"end_date", to.toString(Qt::ISODate)}, {"label", label}};
}

QJsonObject employees(qint64 pid, const Period& p) {
    const auto counts = sql::one(
        "SELECT COUNT(*) AS total, "
        "COALESCE(SUM(CASE WHEN status IN ('active', 'on_leave') THEN 1 ELSE 0 END), 0) AS active, "
        "COALESCE(SUM(CASE WHEN status = 'inactive' THEN 1 ELSE 0 END), 0) AS inactive, "
        "COALESCE(SUM(CASE WHEN status = 'terminated' THEN 1 ELSE 0 END), 0) AS terminated, "
        "COALESCE(SUM(CASE WHEN hire_date >= ? AND hire_date <= ? THEN 1 ELSE 0 END), 0) AS hires, "
        "CAST(COALESCE(SUM(CASE WHEN status IN ('active', 'on_leave') THEN salary_cents ELSE 0 END), 0) AS "
        "BIGINT) AS salaries FROM employees WHERE portfolio_id = ?",
        {p.from.toString(Qt::ISODate), p.to.toString(Qt::ISODate), pid});
    QJsonArray departments;
    for (const QJsonValue& v : sql::all(
             "SELECT department, COUNT(*) AS n, CAST(SUM(salary_cents) AS BIGINT) AS total FROM employees "
             "WHERE portfolio_id = ? AND status IN ('active', 'on_leave') GROUP BY department "
             "ORDER BY department",
             {pid})) {
        const qint64 n = v["n"].toInteger(), total = v["total"].toInteger();
        departments.append(QJsonObject{{"department", v["department"]},
                                       {"employee_count", n},
                                       {"average_salary", money(n ? (2 * total + n) / (2 * n) : 0)},
                                       {"total_salary", money(total)}});
    }
    return {{"filters", p.json()},
            {"summary", QJsonObject{{"total_employees", counts->value("total").toInteger()},
                                    {"active_employees", counts->value("active").toInteger()},
                                    {"inactive_employees", counts->value("inactive").toInteger()},
                                    {"terminated_employees", counts->value("terminated").toInteger()},
                                    {"hires_in_period", counts->value("hires").toInteger()},
                                    {"active_salary_total", money(counts->value("salaries").toInteger())}}},
            {"departments", departments}};
}

QJsonObject types(qint64 pid, Family family, const Period& p) {
    QMap<QString, TypeFigures> byName;
    QStringList order;
    const auto entry = [&](const QString& name) -> TypeFigures& {
        if (!byName.contains(name)) {
            order << name;
            byName[name].name = name;
        }
        return byName[name];
    };
    QSet<qint64> affected;
    int assignments = 0;
    // The set-up: every active assignment of an active employee, valued by the valuation rule.
    for (const QJsonValue& e : sql::all("SELECT id FROM employees WHERE portfolio_id = ? AND status IN "
                                        "('active', 'on_leave') ORDER BY id",
                                        {pid})) {
        const qint64 id = e["id"].toInteger();
        for (const QJsonValue& v : employee_pay_records::lines(pid, id, family)) {
            const QJsonObject l = v.toObject();
            if (!l.value("is_active").toBool() || l.value("is_system").toBool()) continue;
            TypeFigures& t = entry(l.value("name").toString());
            t.basis = l.value("basis").toString();
            t.type = l.value("eff_type").toString();
            ++t.assignments;
            ++assignments;
            t.employees.insert(id);
            affected.insert(id);
            if (const auto amount = Money::fromJson(l.value("amount"))) {
                t.estimated += amount->cents();
                t.estimatedKnown = true;
            }
        }
    }
    // What the period's payslips paid, by the name on the line.
    qint64 actualTotal = 0;
    for (const QJsonValue& v :
         sql::all("SELECT l.name, CAST(SUM(l.amount_cents) AS BIGINT) AS total FROM payslip_lines l JOIN "
                  "payslips s "
                  "ON s.id = l.payslip_id WHERE " +
                      kSlipsInPeriod + " AND " + lineCondition(family) + " GROUP BY l.name ORDER BY l.name",
                  binds(pid, p))) {
        entry(v["name"].toString()).actual = v["total"].toInteger();
        actualTotal += v["total"].toInteger();
    }
    qint64 estimatedTotal = 0;
    QJsonArray breakdown;
    for (const QString& name : order) {
        const TypeFigures& t = byName[name];
        estimatedTotal += t.estimated;
        QJsonObject row{{"name", t.name},
                        {"employee_count", int(t.employees.size())},
                        {"assignment_count", t.assignments},
                        {"estimated_monthly_amount", t.estimatedKnown ? money(t.estimated) : QJsonValue()},
                        {"actual_amount", money(t.actual)}};
        if (family != Family::Deduction) row.insert("basis", t.basis);
        if (family == Family::EmployerContribution) row.insert("type", t.type);
        breakdown.append(row);
    }
    return {{"filters", p.json()},
            {"summary", QJsonObject{{"total_assignments", assignments},
                                    {"employee_count", int(affected.size())},
                                    {"estimated_monthly_amount", money(estimatedTotal)},
                                    {"actual_amount", money(actualTotal)}}},
            {"breakdown", breakdown}};
}

QJsonObject leaves(qint64 pid, const Period& p) {
    // Requests that overlap the period, counted whole (a request's days are its own, not the part
    // inside the period).
    const QString overlap = "r.portfolio_id = ? AND r.start_date <= ? AND r.end_date >= ?";
    const QVariantList binds{pid, p.to.toString(Qt::ISODate), p.from.toString(Qt::ISODate)};
    const auto days = [](const QJsonValue& hundredths) { return double(hundredths.toInteger()) / 100.0; };
    const auto s = sql::one(
        "SELECT COUNT(*) AS n, "
        "COALESCE(SUM(CASE WHEN r.status = 'approved' THEN r.days_hundredths ELSE 0 END), 0) AS "
        "approved_days, "
        "COALESCE(SUM(CASE WHEN r.status = 'pending' THEN r.days_hundredths ELSE 0 END), 0) AS pending_days, "
        "COALESCE(SUM(CASE WHEN r.status = 'approved' THEN 1 ELSE 0 END), 0) AS approved, "
        "COALESCE(SUM(CASE WHEN r.status = 'pending' THEN 1 ELSE 0 END), 0) AS pending, "
        "COALESCE(SUM(CASE WHEN r.status = 'rejected' THEN 1 ELSE 0 END), 0) AS rejected, "
        "COALESCE(SUM(CASE WHEN r.status = 'cancelled' THEN 1 ELSE 0 END), 0) AS cancelled "
        "FROM leave_requests r WHERE " +
            overlap,
        binds);
    QJsonArray types;
    for (const QJsonValue& v :
         sql::all("SELECT t.name, t.code, COUNT(*) AS n, COALESCE(SUM(CASE WHEN r.status = 'approved' THEN "
                  "r.days_hundredths ELSE 0 END), 0) AS approved FROM leave_requests r JOIN leave_types t ON "
                  "t.id = "
                  "r.leave_type_id WHERE " +
                      overlap + " GROUP BY t.id, t.name, t.code ORDER BY t.name",
                  binds))
        types.append(QJsonObject{{"name", v["name"]},
                                 {"code", v["code"]},
                                 {"request_count", v["n"]},
                                 {"approved_days", days(v["approved"])}});
    QJsonArray usage;
    for (const QJsonValue& v :
         sql::all("SELECT e.id, e.employee_id AS code, e.first_name, e.last_name, COUNT(*) AS n, "
                  "SUM(r.days_hundredths) AS approved FROM leave_requests r JOIN employees e ON e.id = "
                  "r.employee_id "
                  "WHERE " +
                      overlap +
                      " AND r.status = 'approved' GROUP BY e.id, e.employee_id, e.first_name, e.last_name "
                      "ORDER BY SUM(r.days_hundredths) DESC, e.id LIMIT 10",
                  binds))
        usage.append(QJsonObject{
            {"employee_id", v["code"].toString().isEmpty() ? QJsonValue(v["id"]) : v["code"]},
            {"employee_name", (v["first_name"].toString() + ' ' + v["last_name"].toString()).trimmed()},
            {"approved_days", days(v["approved"])},
            {"request_count", v["n"]}});
    return {{"filters", p.json()},
            {"summary", QJsonObject{{"total_requests", s->value("n").toInteger()},
                                    {"approved_days", days(s->value("approved_days"))},
                                    {"pending_days", days(s->value("pending_days"))},
                                    {"approved_count", s->value("approved").toInteger()},
                                    {"pending_count", s->value("pending").toInteger()},
                                    {"rejected_count", s->value("rejected").toInteger()},
                                    {"cancelled_count", s->value("cancelled").toInteger()}}},
            {"leave_types", types},
            {"top_employees", usage}};
}

QJsonObject payslips(qint64 pid, const Period& p) {
    const auto totals = sql::one(
        "SELECT COUNT(*) AS n, CAST(COALESCE(SUM(s.gross_cents), 0) AS BIGINT) AS gross, "
        "CAST(COALESCE(SUM(s.total_deductions_cents), 0) AS BIGINT) AS deductions, "
        "CAST(COALESCE(SUM(s.net_cents), 0) AS BIGINT) AS net, "
        "COALESCE(SUM(CASE WHEN s.status IN ('draft', 'pending') THEN 1 ELSE 0 END), 0) AS drafts, "
        "COALESCE(SUM(CASE WHEN s.status = 'approved' THEN 1 ELSE 0 END), 0) AS approved, "
        "COALESCE(SUM(CASE WHEN s.status = 'paid' THEN 1 ELSE 0 END), 0) AS paid FROM payslips s WHERE " +
            kSlipsInPeriod,
        binds(pid, p));
    QJsonArray runs;
    for (const QJsonValue& v :
         sql::all("SELECT r.id, r.run_number, r.status, r.payment_date, COUNT(*) AS n, "
                  "CAST(SUM(s.gross_cents) AS BIGINT) AS gross, CAST(SUM(s.net_cents) AS BIGINT) AS net "
                  "FROM payslips s JOIN payroll_runs r ON r.id = s.payroll_run_id WHERE " +
                      kSlipsInPeriod +
                      " GROUP BY r.id, r.run_number, r.status, r.payment_date ORDER BY r.payment_date, r.id",
                  binds(pid, p)))
        runs.append(QJsonObject{
            {"id", v["id"]},
            {"name", "Run " + v["run_number"].toVariant().toString() + " (" +
                         QDate::fromString(v["payment_date"].toString(), Qt::ISODate).toString("d MMM yyyy") +
                         ")"},
            {"status", v["status"]},
            {"payslip_count", v["n"]},
            {"total_gross", money(v["gross"].toInteger())},
            {"total_net", money(v["net"].toInteger())}});
    return {{"filters", p.json()},
            {"summary", QJsonObject{{"payslip_count", totals->value("n").toInteger()},
                                    {"total_gross", money(totals->value("gross").toInteger())},
                                    {"total_deductions", money(totals->value("deductions").toInteger())},
                                    {"total_net", money(totals->value("net").toInteger())},
                                    {"draft_count", totals->value("drafts").toInteger()},
                                    {"approved_count", totals->value("approved").toInteger()},
                                    {"paid_count", totals->value("paid").toInteger()}}},
            {"runs", runs}};
}
} // namespace payroll_analytics
