// Payslips: by employee, by run and awaiting their e-mail; the record with its lines, its PDF,
// sending one, and sending the queued ones one after another.
#include "PayslipDelivery.h"
#include "PayslipDocument.h"
#include "PayslipRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "identity/Authorisation.h"
#include "payroll/EmployeeRecords.h"

#include <QJsonArray>

namespace {
// The portfolio's payslips, narrowed to one run by run_id or run_number when given.
Reply listed(Request& req, bool draftsOnly) {
    payslip_records::Filter filter;
    bool ok = false;
    const qint64 run = req.queryValue("run_id").toLongLong(&ok);
    if (ok && run > 0) filter.runId = run;
    filter.runNumber = req.queryValue("run_number").trimmed();
    filter.draftsOnly = draftsOnly;
    return envelope::ok(payslip_records::list(req, req.membership.portfolioId, filter));
}

Reply ofEmployee(Request& req) {
    payslip_records::Filter filter;
    filter.employeeRowId = employee_records::resolve(req.membership.portfolioId, req.params.value("key"));
    return envelope::ok(payslip_records::list(req, req.membership.portfolioId, filter));
}

Reply show(Request& req) {
    return envelope::ok(
        QJsonObject{{"payslip", payslip_records::payslip(req.membership.portfolioId, req.idParam("psid"))}});
}

// The payslip with its employee's particulars ("Employee Details"), the identity number open only
// to a reader who may see it.
Reply details(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonObject p = payslip_records::payslip(pid, req.idParam("psid"));
    const QJsonObject e = employee_records::employee(
        pid, p.value("employee_row_id").toInteger(),
        authorisation::holds(pid, req.caller.id, "employeecontroller.shownumbers"));
    QJsonObject particulars;
    for (const char* f : {"id_number", "tax_number", "phone", "email", "position", "hire_date", "address"})
        particulars.insert(f, e.value(f));
    return envelope::ok(QJsonObject{{"payslip", p}, {"employee_details", particulars}});
}

Reply pdf(Request& req) {
    const QJsonObject p = payslip_records::payslip(req.membership.portfolioId, req.idParam("psid"));
    Reply reply;
    reply.file = payslip_delivery::pdf(req.membership.portfolioId, p);
    reply.contentType = "application/pdf";
    reply.headers.append(
        {"Content-Disposition",
         QStringLiteral("attachment; filename=\"%1\"").arg(payslip_document::fileName(p)).toUtf8()});
    return reply;
}

Reply send(Request& req) {
    const qint64 pid = req.membership.portfolioId, id = req.idParam("psid");
    Validation v(req.body);
    const bool attachPdf = v.boolean("attach_pdf").value_or(true);
    const bool async = v.boolean("async").value_or(false);
    v.check();
    const QJsonObject p = payslip_records::payslip(pid, id);
    if (!p.value("voided_at").isNull() && !p.value("voided_at").toString().isEmpty())
        throw HttpError{409, "A voided payslip is not sent.", {}};
    if (async) {
        payslip_records::setEmailStatus(id, "queued");
        return envelope::ok(QJsonObject{{"payslip_id", id}, {"status", "queued"}},
                            "Payslip queued for sending");
    }
    QString why;
    const auto delivery = payslip_delivery::send(pid, id, attachPdf, &why);
    if (!delivery) return envelope::fail(502, why);
    const QString to = p.value("employee_email").toString();
    return envelope::ok(QJsonObject{{"payslip_id", id},
                                    {"status", delivery->sent() ? "sent" : "waiting"},
                                    {"email", delivery->json(to)}},
                        delivery->text(to));
}

Reply processQueue(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    payslip_delivery::Tally tally;
    for (qint64 id : payslip_records::queued(pid))
        tally.add(payslip_delivery::send(pid, id, true));
    return envelope::ok(tally.json());
}
} // namespace

void registerPayslipRoutes(Router& router) {
    // Payslips and the tax certificates made from them keep their person.
    employee_records::keepWhen("SELECT 1 FROM payslips WHERE employee_id = ?",
                               "This employee has payslips and cannot be deleted: end the employment instead "
                               "(status, end date and reason).");
    const QString base = "/portfolios/:pid/payslips";
    router.add("GET", base, Access::portfolio("payslipcontroller.list"),
               [](Request& r) { return listed(r, false); });
    router.add("GET", base + "/drafts", Access::portfolio("payslipcontroller.list"),
               [](Request& r) { return listed(r, true); });
    router.add("GET", base + "/:psid", Access::portfolio("payslipcontroller.view"), show);
    router.add("GET", base + "/:psid/details", Access::portfolio("payslipcontroller.view"), details);
    router.add("GET", base + "/:psid/pdf", Access::portfolio("payslipcontroller.view"), pdf);
    router.add("POST", base + "/:psid/send", Access::portfolio("payslipcontroller.send"), send);
    router.add("GET", "/portfolios/:pid/employees/:key/payslips", Access::portfolio("payslipcontroller.list"),
               ofEmployee);
    // A scheduler signs in as a member with the right; a token in the address alone opens nothing.
    router.add("POST", "/portfolios/:pid/cron/payslips/process-queue",
               Access::portfolio("payslipcontroller.processqueue"), processQueue);
}
