#include "PayslipRecords.h"

#include "Money.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace payslip_records {
namespace {
const QString kSelect = "p.*, r.run_number, e.employee_id AS employee_key_code";
const QString kFrom = "payslips p JOIN payroll_runs r ON r.id = p.payroll_run_id JOIN employees e ON e.id = "
                      "p.employee_id";

QJsonValue rand(const QJsonObject& row, const char* column) {
    return Money::fromCents(row.value(column).toInteger()).toJson();
}

QString periodText(const QString& start, const QString& end) {
    const QDate s = QDate::fromString(start, Qt::ISODate), e = QDate::fromString(end, Qt::ISODate);
    if (!s.isValid() || !e.isValid()) return start + " – " + end;
    if (s.year() == e.year() && s.month() == e.month())
        return QStringLiteral("%1–%2 %3")
            .arg(s.day(), 2, 10, QChar('0'))
            .arg(e.day(), 2, 10, QChar('0'))
            .arg(s.toString("MMM yyyy"));
    return s.toString("dd MMM yyyy") + " — " + e.toString("dd MMM yyyy");
}

// The row as the screens read it: flat figures, totals, and the lines when they are given.
QJsonObject shape(const QJsonObject& row, const QJsonArray& lines = {}) {
    QJsonObject p;
    for (const char* key : {"id",
                            "payroll_run_id",
                            "run_number",
                            "payslip_number",
                            "status",
                            "employee_code",
                            "employee_name",
                            "employee_email",
                            "position",
                            "department",
                            "tax_number",
                            "pay_frequency",
                            "period_start",
                            "period_end",
                            "payment_date",
                            "tax_year",
                            "age_at_year_end",
                            "overtime_hours",
                            "email_status",
                            "emailed_at",
                            "voided_at",
                            "revision",
                            "created_at"})
        p.insert(key, row.value(key));
    const QString code = row.value("employee_key_code").toString();
    p.insert("employee_row_id", row.value("employee_id"));
    p.insert("employee_id", code.isEmpty() ? QJsonValue(row.value("employee_id")) : QJsonValue(code));
    p.insert("employee_number", code);
    p.insert("period", periodText(row.value("period_start").toString(), row.value("period_end").toString()));
    p.insert("currency", "ZAR");
    p.insert("basic_salary", rand(row, "basic_cents"));
    p.insert("total_allowances", rand(row, "allowances_cents"));
    p.insert("overtime_amount", rand(row, "overtime_cents"));
    p.insert("commissions_total", rand(row, "commission_cents"));
    p.insert("irregular_amount", rand(row, "irregular_cents"));
    p.insert("gross_salary", rand(row, "gross_cents"));
    p.insert("total_gross", rand(row, "gross_cents"));
    p.insert("taxable_income", rand(row, "taxable_cents"));
    p.insert("tax_deduction", rand(row, "paye_cents"));
    p.insert("medical_credit", rand(row, "medical_credit_cents"));
    p.insert("uif_deduction", rand(row, "uif_employee_cents"));
    p.insert("medical_aid_deduction", rand(row, "medical_aid_cents"));
    p.insert("pension_deduction", rand(row, "pension_cents"));
    p.insert("other_deductions", rand(row, "other_deductions_cents"));
    p.insert("total_deductions", rand(row, "total_deductions_cents"));
    p.insert("net_salary", rand(row, "net_cents"));
    p.insert("uif_employer", rand(row, "uif_employer_cents"));
    p.insert("sdl", rand(row, "sdl_cents"));
    p.insert("totals", QJsonObject{{"gross", rand(row, "gross_cents")},
                                   {"deductions", rand(row, "total_deductions_cents")},
                                   {"net", rand(row, "net_cents")}});
    if (lines.isEmpty()) return p;

    QJsonArray earnings, deductions, employer, overtime, commissions;
    qint64 unpaidLeave = 0;
    for (const QJsonValue& v : lines) {
        const QJsonObject l = v.toObject();
        const QJsonValue amount = Money::fromCents(l.value("amount_cents").toInteger()).toJson();
        const QString section = l.value("section").toString(), code = l.value("code").toString();
        const QJsonObject line{{"name", l.value("name")},   {"code", code},    {"type", l.value("calc_type")},
                               {"basis", l.value("basis")}, {"value", amount}, {"amount", amount}};
        if (section == "earning") earnings.append(QJsonObject{{"name", l.value("name")}, {"amount", amount}});
        if (section == "deduction") deductions.append(line);
        if (code == "unpaid_leave") unpaidLeave += l.value("amount_cents").toInteger();
        if (section == "employer") employer.append(line);
        if (code == "overtime")
            overtime.append(QJsonObject{{"description", l.value("name")}, {"amount", amount}});
        if (code == "commission")
            commissions.append(
                QJsonObject{{"id", l.value("id")}, {"description", l.value("name")}, {"amount", amount}});
    }
    p.insert("earnings", earnings);
    p.insert("deductions", deductions);
    p.insert("leave_deduction", Money::fromCents(unpaidLeave).toJson());
    p.insert("employer_contributions",
             QJsonObject{{"lines", employer}, {"total", rand(row, "employer_total_cents")}});
    p.insert("overtime_lines", overtime);
    p.insert("commissions", commissions);
    return p;
}
} // namespace

QJsonObject payslip(qint64 portfolioId, qint64 payslipId) {
    const auto row =
        sql::one("SELECT " + kSelect + " FROM " + kFrom + " WHERE p.id = ? AND p.portfolio_id = ?",
                 {payslipId, portfolioId});
    if (!row) throw HttpError{404, "Payslip not found", {}};
    const QJsonArray lines =
        sql::all("SELECT * FROM payslip_lines WHERE payslip_id = ? ORDER BY sort_order, id", {payslipId});
    return shape(*row, lines);
}

QJsonObject list(const Request& request, qint64 portfolioId, const Filter& filter) {
    ListQuery list(request,
                   ListSpec{kSelect,
                            kFrom,
                            {"p.employee_name", "p.employee_code", "p.employee_email", "p.payslip_number"},
                            {{"payment_date DESC", "p.payment_date DESC, p.id DESC"},
                             {"payment_date ASC", "p.payment_date ASC, p.id ASC"},
                             {"employee_name ASC", "LOWER(p.employee_name) ASC, p.id ASC"}},
                            "payment_date DESC"});
    list.inPortfolio("p.portfolio_id", portfolioId);
    if (!filter.includeVoided) list.where("p.voided_at IS NULL");
    if (filter.employeeRowId) list.where("p.employee_id = ?", {filter.employeeRowId});
    if (filter.runId) list.where("p.payroll_run_id = ?", {filter.runId});
    if (!filter.runNumber.isEmpty()) list.where("CAST(r.run_number AS TEXT) = ?", {filter.runNumber});
    if (filter.draftsOnly)
        list.where("(r.status = 'pending' OR p.email_status IN ('pending', 'queued', 'failed'))");
    list.dateFrom("from", "p.payment_date");
    list.dateTo("to", "p.payment_date");
    const ListQuery::Page page = list.run([](const QJsonObject& row) { return shape(row); });
    return {{"items", page.rows}, {"payslips", page.rows}, {"pagination", page.pagination()}};
}

void setEmailStatus(qint64 payslipId, const QString& status) {
    sql::run(
        "UPDATE payslips SET email_status = ?, emailed_at = CASE WHEN ? = 'sent' THEN ? ELSE emailed_at END "
        "WHERE id = ?",
        {status, status, clock_text::now(), payslipId});
}

QList<qint64> queued(qint64 portfolioId) {
    QList<qint64> ids;
    for (const QJsonValue& v :
         sql::all("SELECT id FROM payslips WHERE portfolio_id = ? AND email_status = 'queued' "
                  "AND voided_at IS NULL ORDER BY id",
                  {portfolioId}))
        ids.append(v.toObject().value("id").toInteger());
    return ids;
}
} // namespace payslip_records
