#include "RunProcessing.h"

#include "RunRecords.h"
#include "core/Clock.h"
#include "core/Sealing.h"
#include "http/HttpError.h"
#include "payroll/EmployeePayRecords.h"
#include "payroll/leave/LeaveRecords.h"
#include "storage/Database.h"

#include <QHash>
#include <QJsonArray>

namespace run_processing {
namespace {
const QStringList kInactive{"inactive", "terminated", "archived", "deleted"};

std::optional<QDate> dateOf(const QJsonValue& v) {
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? std::optional(d) : std::nullopt;
}

EmployeePay employeeFrom(const QJsonObject& row) {
    EmployeePay e;
    e.rowId = row.value("id").toInteger();
    e.code = row.value("employee_id").toString();
    e.name = (row.value("first_name").toString() + ' ' + row.value("last_name").toString()).trimmed();
    e.email = row.value("email").toString();
    e.position = row.value("position").toString();
    e.department = row.value("department").toString();
    e.taxNumber = row.value("tax_number").toString();
    e.frequencyText = row.value("pay_frequency").toString("monthly");
    e.frequency = payFrequencyFrom(e.frequencyText).value_or(PayFrequency::Monthly);
    e.monthlySalary = Money::fromCents(row.value("salary_cents").toInteger());
    e.birthDate = dateOf(row.value("date_of_birth"));
    e.idNumber = sealing::unseal(row.value("id_number_sealed").toString());
    e.hoursPerWeek = Decimal::parse(row.value("working_hours_per_week").toString());
    const QString uif = row.value("uif_status").toString().toLower();
    e.uifContributor = uif != "exempt";
    e.sdlApplicable = row.value("sdl_applicable").toInteger(1) != 0;
    const QJsonValue members = row.value("medical_scheme_members");
    if (!members.isNull() && !members.isUndefined()) e.medicalMembers = members.toInt();
    return e;
}

void refuseUnapproved(qint64 portfolioId, const RunPeriod& period) {
    const QVariantList binds{portfolioId, period.start.toString(Qt::ISODate),
                             period.end.toString(Qt::ISODate)};
    const qint64 overtime =
        sql::scalar(
            "SELECT COUNT(*) FROM payroll_overtime WHERE portfolio_id = ? AND entry_date BETWEEN ? AND ? "
            "AND approved = 0 AND payroll_run_id IS NULL",
            binds)
            .toLongLong();
    const qint64 commissions =
        sql::scalar(
            "SELECT COUNT(*) FROM payroll_commissions WHERE portfolio_id = ? AND entry_date BETWEEN ? AND "
            "? AND LOWER(status) <> 'approved' AND payroll_run_id IS NULL",
            binds)
            .toLongLong();
    if (overtime + commissions > 0)
        throw HttpError{422,
                        "Resolve pending overtime and commission approvals before processing this run.",
                        {{"unapproved_overtime", overtime}, {"unapproved_commissions", commissions}}};
}

qint64 insertPayslip(qint64 portfolioId, qint64 runId, int revision, const QString& number,
                     const EmployeePay& e, const RunPeriod& period, const BuiltPayslip& s) {
    const QString now = clock_text::now();
    const qint64 id = sql::insert(
        "INSERT INTO payslips (portfolio_id, payroll_run_id, revision, employee_id, payslip_number, status, "
        "employee_code, employee_name, employee_email, position, department, tax_number, pay_frequency, "
        "period_start, period_end, payment_date, tax_year, age_at_year_end, basic_cents, allowances_cents, "
        "overtime_cents, overtime_hours, commission_cents, irregular_cents, gross_cents, taxable_cents, "
        "paye_cents, "
        "medical_credit_cents, uif_employee_cents, pension_cents, medical_aid_cents, other_deductions_cents, "
        "total_deductions_cents, net_cents, uif_employer_cents, sdl_cents, employer_total_cents, created_at) "
        "VALUES (?, ?, ?, ?, ?, 'draft', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?)",
        {portfolioId,
         runId,
         revision,
         e.rowId,
         number,
         e.code,
         e.name,
         e.email,
         e.position,
         e.department,
         e.taxNumber,
         e.frequencyText,
         period.start.toString(Qt::ISODate),
         period.end.toString(Qt::ISODate),
         period.payDate.toString(Qt::ISODate),
         s.figures.taxYear,
         s.figures.age ? QVariant(*s.figures.age) : QVariant(),
         s.basic.cents(),
         s.allowances.cents(),
         s.overtime.cents(),
         s.overtimeHours.plain(),
         s.commission.cents(),
         s.irregular.cents(),
         s.gross.cents(),
         s.figures.taxable.cents(),
         s.figures.paye.cents(),
         s.figures.medicalCredit.cents(),
         s.figures.uifEmployee.cents(),
         s.pension.cents(),
         s.medicalAid.cents(),
         s.otherDeductions.cents(),
         s.totalDeductions.cents(),
         s.net.cents(),
         s.figures.uifEmployer.cents(),
         s.figures.sdl.cents(),
         s.employerTotal.cents(),
         now});
    int order = 0;
    for (const SlipLine& l : s.lines)
        sql::run("INSERT INTO payslip_lines (payslip_id, section, code, name, calc_type, basis, value_text, "
                 "amount_cents, sort_order) VALUES (?, ?, ?, ?, 'fixed', 'basic', ?, ?, ?)",
                 {id, l.section, l.code, l.name, l.amount.plain(), l.amount.cents(), order++});
    return id;
}
// The employee's active payroll types, those the engine computes (PAYE, UIF, SDL) left to it.
void addConfigured(qint64 portfolioId, EmployeePay& e) {
    using pay_type_records::Family;
    for (Family family : {Family::Allowance, Family::Deduction, Family::EmployerContribution})
        for (const QJsonValue& v : employee_pay_records::lines(portfolioId, e.rowId, family)) {
            const QJsonObject l = v.toObject();
            if (l.value("is_system").toBool() || !l.value("is_active").toBool()) continue;
            const auto type =
                sql::one("SELECT taxable, taxable_share_hundredths, is_active FROM payroll_types "
                         "WHERE id = ? AND portfolio_id = ?",
                         {l.value("type_id").toInteger(), portfolioId});
            if (!type || type->value("is_active").toInteger() == 0) continue;
            ConfiguredLine c{l.value("name").toString(), l.value("statutory").toString(),
                             Money::fromJsonOrZero(l.value("amount"))};
            if (type->value("taxable").toInteger() == 0)
                c.taxableShare = 0;
            else if (!type->value("taxable_share_hundredths").isNull())
                c.taxableShare = type->value("taxable_share_hundredths").toInteger();
            (family == Family::Allowance   ? e.allowances
             : family == Family::Deduction ? e.deductions
                                           : e.contributions)
                .append(c);
        }
}

void addBonuses(qint64 portfolioId, qint64 runId, QList<EmployeePay>& employees) {
    for (const QJsonValue& v :
         sql::all("SELECT * FROM payroll_run_bonuses WHERE portfolio_id = ? AND payroll_run_id = ?",
                  {portfolioId, runId}))
        for (EmployeePay& e : employees)
            if (e.rowId == v.toObject().value("employee_id").toInteger()) {
                e.bonus = Money::fromCents(v.toObject().value("amount_cents").toInteger());
                e.bonusDescription = v.toObject().value("description").toString();
            }
}
} // namespace

bool sdlRegistered(qint64 portfolioId) {
    return sql::scalar("SELECT sdl_registered FROM payroll_statutory_settings WHERE portfolio_id = ?",
                       {portfolioId})
               .toLongLong() != 0;
}

QList<EmployeePay> employeesFor(qint64 portfolioId, const RunPeriod& period) {
    const QString start = period.start.toString(Qt::ISODate), end = period.end.toString(Qt::ISODate);
    QList<EmployeePay> employees;
    QHash<qint64, int> at;
    for (const QJsonValue& v : sql::all(
             "SELECT * FROM employees WHERE portfolio_id = ? AND hire_date <= ? AND (end_date IS NULL OR "
             "end_date = '' OR end_date >= ?) ORDER BY last_name, first_name, id",
             {portfolioId, end, start})) {
        const QJsonObject row = v.toObject();
        if (kInactive.contains(row.value("status").toString("active").trimmed().toLower())) continue;
        at.insert(row.value("id").toInteger(), int(employees.size()));
        employees.append(employeeFrom(row));
        // Approved unpaid leave of the period, at a day's pay.
        EmployeePay& e = employees.last();
        e.unpaidLeaveDays = leave_records::unpaidDaysIn(portfolioId, e.rowId, period.start, period.end);
        e.unpaidLeave =
            leave_rules::dayValue(e.monthlySalary, e.unpaidLeaveDays, leave_records::scheduleOf(row));
    }
    for (const QJsonValue& v :
         sql::all("SELECT * FROM payroll_overtime WHERE portfolio_id = ? AND entry_date BETWEEN ? AND ? AND "
                  "approved = 1 AND payroll_run_id IS NULL ORDER BY entry_date, id",
                  {portfolioId, start, end})) {
        const QJsonObject o = v.toObject();
        const auto i = at.find(o.value("employee_id").toInteger());
        if (i == at.end()) continue;
        employees[*i].overtime.append({o.value("id").toInteger(), *dateOf(o.value("entry_date")),
                                       Decimal::parse(o.value("hours").toString()).value_or(Decimal{}),
                                       o.value("rate_mode").toString() == "fixed",
                                       Decimal::parse(o.value("rate_value").toString()).value_or(Decimal{}),
                                       o.value("description").toString()});
    }
    for (const QJsonValue& v : sql::all(
             "SELECT * FROM payroll_commissions WHERE portfolio_id = ? AND entry_date BETWEEN ? AND ? AND "
             "LOWER(status) = 'approved' AND payroll_run_id IS NULL ORDER BY entry_date, id",
             {portfolioId, start, end})) {
        const QJsonObject c = v.toObject();
        const auto i = at.find(c.value("employee_id").toInteger());
        if (i == at.end()) continue;
        employees[*i].commissions.append({c.value("id").toInteger(), *dateOf(c.value("entry_date")),
                                          Money::fromCents(c.value("amount_cents").toInteger()),
                                          c.value("description").toString()});
    }
    for (EmployeePay& e : employees)
        addConfigured(portfolioId, e);
    return employees;
}

Outcome process(qint64 portfolioId, qint64 runId) {
    sql::Transaction tx;
    const QString status = run_records::status(portfolioId, runId);
    if (status != "draft")
        throw HttpError{409, QStringLiteral("A %1 payroll run cannot be processed.").arg(status), {}};
    const QJsonObject run = *sql::one("SELECT * FROM payroll_runs WHERE id = ?", {runId});
    RunPeriod period{*dateOf(run.value("pay_period_start")), *dateOf(run.value("pay_period_end")),
                     *dateOf(run.value("payment_date")), sdlRegistered(portfolioId)};
    if (!tax_tables::forDate(period.payDate))
        throw HttpError{422,
                        "No tax tables are held for the tax year of this payment date.",
                        {{"payment_date", QJsonArray{"No tax tables are held for this tax year."}}}};
    refuseUnapproved(portfolioId, period);
    QList<EmployeePay> employees = employeesFor(portfolioId, period);
    addBonuses(portfolioId, runId, employees);
    if (employees.isEmpty()) throw HttpError{422, "There are no active employees to pay in this period.", {}};

    const int revision = int(run.value("revision").toInteger()) + 1;
    const QString runNumber = QString::number(run.value("run_number").toInteger());
    Outcome out;
    qint64 gross = 0, deductions = 0, leave = 0, net = 0, employer = 0;
    int n = 0;
    for (const EmployeePay& e : employees) {
        const BuiltPayslip slip = *payslip_builder::build(e, period);
        const QString number =
            revision == 1
                ? QStringLiteral("%1-%2").arg(runNumber).arg(++n, 3, 10, QChar('0'))
                : QStringLiteral("%1-%2/%3").arg(runNumber).arg(++n, 3, 10, QChar('0')).arg(revision);
        out.payslipIds.append(insertPayslip(portfolioId, runId, revision, number, e, period, slip));
        gross += slip.gross.cents();
        deductions += slip.totalDeductions.cents();
        leave += slip.leaveDeduction.cents();
        net += slip.net.cents();
        employer += slip.employerTotal.cents();
        for (const OvertimeEntry& o : e.overtime)
            sql::run(
                "UPDATE payroll_overtime SET payroll_run_id = ?, amount_cents = ?, updated_at = ? WHERE id = "
                "?",
                {runId, payslip_builder::overtimeValue(o, e.monthlySalary).cents(), clock_text::now(), o.id});
        for (const CommissionEntry& c : e.commissions)
            sql::run("UPDATE payroll_commissions SET payroll_run_id = ?, updated_at = ? WHERE id = ?",
                     {runId, clock_text::now(), c.id});
    }
    const QString now = clock_text::now();
    sql::run("UPDATE payroll_runs SET status = 'pending', revision = ?, total_gross_cents = ?, "
             "total_deductions_cents = ?, total_leave_deductions_cents = ?, total_net_cents = ?, "
             "total_employer_cents = ?, processed_at = ?, "
             "updated_at = ? WHERE id = ? AND status = 'draft'",
             {revision, gross, deductions, leave, net, employer, now, now, runId});
    tx.commit();
    out.created = int(out.payslipIds.size());
    out.gross = Money::fromCents(gross);
    out.deductions = Money::fromCents(deductions);
    out.leaveDeductions = Money::fromCents(leave);
    out.net = Money::fromCents(net);
    out.employer = Money::fromCents(employer);
    return out;
}
} // namespace run_processing
