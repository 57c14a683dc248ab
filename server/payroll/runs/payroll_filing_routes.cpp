// What the employer files with SARS, read off the live payslips: the EMP201 figures of a month
// and each employee's tax-year certificate figures by source code, as JSON or CSV; and the
// statutory setting they depend on (whether the portfolio pays SDL).
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "payroll/tax/Emp201.h"
#include "payroll/tax/Irp5.h"
#include "payroll/tax/TaxTables.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {
// Payslips of runs that were processed and not cancelled, voided ones left out.
const QString kLive =
    " FROM payslips p JOIN payroll_runs r ON r.id = p.payroll_run_id WHERE p.portfolio_id = ? "
    "AND p.voided_at IS NULL AND r.status IN ('pending', 'approved', 'complete', 'paid')";

int intQuery(const Request& req, const QString& key, int minimum, int maximum) {
    bool ok = false;
    const int n = req.queryValue(key).toInt(&ok);
    if (!ok || n < minimum || n > maximum)
        throw validationError(
            {{key, QJsonArray{
                       QStringLiteral("The %1 must be from %2 to %3.").arg(key).arg(minimum).arg(maximum)}}});
    return n;
}

QString csvField(const QString& text) {
    // Quoted always; a leading = + - @ is kept from being read as a formula.
    QString t = text;
    if (!t.isEmpty() && QStringLiteral("=+-@").contains(t.front())) t.prepend('\'');
    return '"' + t.replace('"', "\"\"") + '"';
}

Reply csvReply(const QString& fileName, const QStringList& lines) {
    Reply reply;
    reply.file = (lines.join("\r\n") + "\r\n").toUtf8();
    reply.contentType = "text/csv; charset=utf-8";
    reply.headers.append(
        {"Content-Disposition", QStringLiteral("attachment; filename=\"%1\"").arg(fileName).toUtf8()});
    return reply;
}

Money cents(const QJsonObject& row, const char* column) {
    return Money::fromCents(row.value(column).toInteger());
}

Reply emp201Month(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const int year = intQuery(req, "year", 2000, 2100), month = intQuery(req, "month", 1, 12);
    const QDate first(year, month, 1);
    QList<StatutoryLine> lines;
    for (const QJsonValue& v :
         sql::all("SELECT p.payment_date, p.paye_cents, p.uif_employee_cents, "
                  "p.uif_employer_cents, p.sdl_cents" +
                      kLive + " AND p.payment_date BETWEEN ? AND ?",
                  {pid, first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate)})) {
        const QJsonObject r = v.toObject();
        lines.append({QDate::fromString(r.value("payment_date").toString(), Qt::ISODate),
                      cents(r, "paye_cents"), cents(r, "uif_employee_cents"), cents(r, "uif_employer_cents"),
                      cents(r, "sdl_cents")});
    }
    const Emp201 s = emp201::summarise(year, month, lines);
    const QString period = first.toString("yyyy-MM");
    if (req.queryValue("format") == "csv")
        return csvReply("emp201-" + period + ".csv",
                        {"period,payslips,paye,uif_employee,uif_employer,uif,sdl,total,due_date",
                         QStringList{period, QString::number(s.payslips), s.paye.plain(),
                                     s.uifEmployee.plain(), s.uifEmployer.plain(), s.uif.plain(),
                                     s.sdl.plain(), s.total.plain(), s.dueDate.toString(Qt::ISODate)}
                             .join(',')});
    return envelope::ok(QJsonObject{{"period", period},
                                    {"payslips", s.payslips},
                                    {"paye", s.paye.toJson()},
                                    {"uif_employee", s.uifEmployee.toJson()},
                                    {"uif_employer", s.uifEmployer.toJson()},
                                    {"uif", s.uif.toJson()},
                                    {"sdl", s.sdl.toJson()},
                                    {"total", s.total.toJson()},
                                    {"due_date", s.dueDate.toString(Qt::ISODate)}});
}

Reply certificates(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const int startYear = intQuery(req, "tax_year", 2000, 2100);
    TaxTable year;
    year.startYear = startYear;
    struct Employee {
        QString code, name, taxNumber;
        QList<CertificateLine> lines;
    };
    QList<Employee> employees;
    QHash<qint64, int> at;
    for (const QJsonValue& v :
         sql::all("SELECT p.*" + kLive +
                      " AND p.payment_date BETWEEN ? AND ? ORDER BY "
                      "p.employee_name, p.employee_id, p.payment_date",
                  {pid, year.firstDay().toString(Qt::ISODate), year.lastDay().toString(Qt::ISODate)})) {
        const QJsonObject r = v.toObject();
        const qint64 employee = r.value("employee_id").toInteger();
        if (!at.contains(employee)) {
            at.insert(employee, int(employees.size()));
            employees.append({r.value("employee_code").toString(),
                              r.value("employee_name").toString(),
                              r.value("tax_number").toString(),
                              {}});
        }
        CertificateLine l;
        l.income =
            Money::fromCents(r.value("gross_cents").toInteger() - r.value("commission_cents").toInteger() -
                             r.value("irregular_cents").toInteger());
        l.commission = cents(r, "commission_cents");
        l.annualPayment = cents(r, "irregular_cents");
        l.pension = cents(r, "pension_cents");
        l.medical = cents(r, "medical_aid_cents");
        l.paye = cents(r, "paye_cents");
        l.medicalCredit = cents(r, "medical_credit_cents");
        l.uifEmployee = cents(r, "uif_employee_cents");
        l.uifEmployer = cents(r, "uif_employer_cents");
        l.sdl = cents(r, "sdl_cents");
        employees[at.value(employee)].lines.append(l);
    }
    const QList<int> columns{3601, 3605, 3606, 3699, 4001, 4005, 4102, 4116, 4141, 4142, 4149};
    QStringList csv{"employee_code,employee_name,tax_number"};
    for (int c : columns)
        csv.front() += ',' + QString::number(c);
    QJsonArray items;
    for (const Employee& e : employees) {
        QJsonArray codes;
        QHash<int, Money> byCode;
        for (const SourceCode& c : irp5::sourceCodes(e.lines)) {
            codes.append(
                QJsonObject{{"code", c.code}, {"description", c.description}, {"amount", c.amount.toJson()}});
            byCode.insert(c.code, c.amount);
        }
        items.append(QJsonObject{{"employee_code", e.code},
                                 {"employee_name", e.name},
                                 {"tax_number", e.taxNumber},
                                 {"payslips", int(e.lines.size())},
                                 {"codes", codes}});
        QStringList row{csvField(e.code), csvField(e.name), csvField(e.taxNumber)};
        for (int c : columns)
            row << byCode.value(c).plain();
        csv << row.join(',');
    }
    if (req.queryValue("format") == "csv")
        return csvReply("irp5-" + year.label().replace('/', '-') + ".csv", csv);
    return envelope::ok(QJsonObject{{"tax_year", year.label()},
                                    {"from", year.firstDay().toString(Qt::ISODate)},
                                    {"to", year.lastDay().toString(Qt::ISODate)},
                                    {"items", items}});
}

QJsonObject statutory(qint64 pid) {
    const bool sdl =
        sql::scalar("SELECT sdl_registered FROM payroll_statutory_settings WHERE portfolio_id = ?", {pid})
            .toLongLong() != 0;
    return {{"sdl_registered", sdl}, {"sdl_threshold", 500000}};
}

Reply showStatutory(Request& req) {
    return envelope::ok(statutory(req.membership.portfolioId));
}

Reply updateStatutory(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    Validation v(req.body);
    const auto sdl = v.boolean("sdl_registered");
    if (!sdl) v.reject("sdl_registered", "The sdl_registered field must be true or false.");
    v.check();
    const QString now = clock_text::now();
    sql::Transaction tx;
    sql::run("DELETE FROM payroll_statutory_settings WHERE portfolio_id = ?", {pid});
    sql::run(
        "INSERT INTO payroll_statutory_settings (portfolio_id, sdl_registered, updated_at) VALUES (?, ?, ?)",
        {pid, *sdl ? 1 : 0, now});
    tx.commit();
    return envelope::ok(statutory(pid), "Statutory settings saved");
}
} // namespace

void registerPayrollFilingRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/payroll/emp201", Access::portfolio("payrollfilingcontroller.emp201"),
               emp201Month);
    router.add("GET", "/portfolios/:pid/payroll/irp5", Access::portfolio("payrollfilingcontroller.irp5"),
               certificates);
    router.add("GET", "/portfolios/:pid/payroll/statutory-settings",
               Access::portfolio("payrollsettingscontroller.statutory"), showStatutory);
    router.add("PUT", "/portfolios/:pid/payroll/statutory-settings",
               Access::portfolio("payrollsettingscontroller.updatestatutory"), updateStatutory);
}
