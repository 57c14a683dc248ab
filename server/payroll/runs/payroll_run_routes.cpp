// Payroll runs of a portfolio: the list, create, the record, processing into payslips (with
// their e-mails one after another), approval, payment, cancelling and reopening.
#include "PayslipDelivery.h"
#include "PayslipRecords.h"
#include "RunProcessing.h"
#include "RunRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "identity/Authorisation.h"

#include <QJsonArray>

namespace {
QString numberOf(const QJsonObject& run) {
    return run.value("run_number").toVariant().toString();
}

// A run's totals add up its payslips, so they tell salaries (one employee's run is one salary):
// they go only to those who may read payslips; a viewer sees the runs without their figures.
const char* const kTotals[] = {"total_gross", "total_deductions", "total_leave_deductions", "total_net",
                               "total_employer_contributions"};
bool seesPay(const Request& req) {
    return authorisation::holds(req.membership.portfolioId, req.caller.id, "payslipcontroller.view");
}
QJsonObject withoutPay(QJsonObject run) {
    for (const char* field : kTotals)
        run.insert(field, QJsonValue());
    return run;
}

Reply list(Request& req) {
    QJsonObject page = run_records::list(req, req.membership.portfolioId);
    if (!seesPay(req)) {
        QJsonArray rows;
        for (const QJsonValue& v : page.value("items").toArray())
            rows.append(withoutPay(v.toObject()));
        page.insert("items", rows);
        page.insert("runs", rows);
    }
    return envelope::ok(page);
}

Reply create(Request& req) {
    const qint64 id = run_records::create(req.membership.portfolioId, req.caller.id, req.body);
    const QJsonObject run = run_records::run(req.membership.portfolioId, id);
    return envelope::ok(QJsonObject{{"run", run}}, "Payroll run created successfully", 201);
}

Reply show(Request& req) {
    const qint64 pid = req.membership.portfolioId, rid = req.idParam("rid");
    const bool pay = seesPay(req);
    const QJsonObject run = run_records::run(pid, rid);
    QJsonObject data{{"run", pay ? run : withoutPay(run)}};
    if (req.queryValue("include") == "history" && pay) {
        payslip_records::Filter filter;
        filter.runId = rid;
        filter.includeVoided = true;
        data.insert("payslips", payslip_records::list(req, pid, filter).value("items"));
    }
    return envelope::ok(data);
}

Reply process(Request& req) {
    const qint64 pid = req.membership.portfolioId, rid = req.idParam("rid");
    Validation v(req.body);
    const bool sendEmails = v.boolean("send_emails").value_or(true);
    const bool attachPdf = v.boolean("attach_pdf").value_or(true);
    v.check();
    const run_processing::Outcome outcome = run_processing::process(pid, rid);
    payslip_delivery::Tally tally;
    if (sendEmails)
        for (qint64 id : outcome.payslipIds)
            tally.add(payslip_delivery::send(pid, id, attachPdf));
    QJsonObject emails = tally.json();
    emails.insert("attach_pdf", attachPdf);
    const QJsonObject run = run_records::run(pid, rid);
    const QJsonObject result{
        {"run", run},
        {"created_payslips", outcome.created},
        {"skipped_existing", 0},
        {"totals", QJsonObject{{"gross", outcome.gross.toJson()},
                               {"deductions", outcome.deductions.toJson()},
                               {"leave_deductions", outcome.leaveDeductions.toJson()},
                               {"net", outcome.net.toJson()},
                               {"employer_contributions", outcome.employer.toJson()}}},
        {"emails", emails},
        {"payment_alert", QJsonObject{{"created", false},
                                      {"email_sent", false},
                                      {"reason", "Payment alerts are not available for payroll runs yet."}}}};
    return envelope::ok(result, QStringLiteral("Payroll run #%1 processed successfully").arg(numberOf(run)));
}

// A move between statuses, answered with the run as it now stands and its success text.
Handler moving(std::function<void(Request&, qint64 pid, qint64 rid)> move, const QString& done) {
    return [move, done](Request& req) {
        const qint64 pid = req.membership.portfolioId, rid = req.idParam("rid");
        move(req, pid, rid);
        const QJsonObject run = run_records::run(pid, rid);
        return envelope::ok(QJsonObject{{"run", run}}, done.arg(numberOf(run)));
    };
}
} // namespace

void registerPayrollRunRoutes(Router& router) {
    const QString base = "/portfolios/:pid/payroll/runs";
    router.add("GET", base, Access::portfolio("payrollruncontroller.index"), list);
    router.add("POST", base, Access::portfolio("payrollruncontroller.store"), create);
    router.add("GET", base + "/:rid", Access::portfolio("payrollruncontroller.show"), show);
    router.add("POST", base + "/:rid/process", Access::portfolio("payrollruncontroller.process"), process);
    // The approver is the signed-in caller, whatever the body names.
    router.add("POST", base + "/:rid/approve", Access::portfolio("payrollruncontroller.approve"),
               moving([](Request& r, qint64 pid, qint64 rid) { run_records::approve(pid, rid, r.caller.id); },
                      "Payroll run #%1 approved successfully"));
    router.add("POST", base + "/:rid/paid", Access::portfolio("payrollruncontroller.markpaid"),
               moving([](Request& r, qint64 pid, qint64 rid) { run_records::markPaid(pid, rid, r.body); },
                      "Payroll run #%1 marked as paid"));
    router.add("POST", base + "/:rid/cancel", Access::portfolio("payrollruncontroller.cancel"),
               moving([](Request&, qint64 pid, qint64 rid) { run_records::cancel(pid, rid); },
                      "Payroll run #%1 cancelled"));
    router.add("POST", base + "/:rid/reopen", Access::portfolio("payrollruncontroller.reopen"),
               moving([](Request&, qint64 pid, qint64 rid) { run_records::reopen(pid, rid); },
                      "Payroll run #%1 reopened"));
}
