// The portfolio's payroll settings, their set-up check and the log of the scheduled payroll runs.
#include "AutoRun.h"
#include "PayrollSettingsRecords.h"
#include "SetupCheck.h"
#include "http/Envelope.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {
Reply show(Request& req) {
    return envelope::ok(QJsonObject{{"settings", payroll_settings::read(req.membership.portfolioId)}});
}

Reply update(Request& req) {
    payroll_settings::update(req.membership.portfolioId, req.body);
    return envelope::ok(QJsonObject{{"settings", payroll_settings::read(req.membership.portfolioId)}},
                        "Payroll settings updated");
}

Reply setupCheck(Request& req) {
    return envelope::ok(setup_check::run(req.membership.portfolioId));
}

Reply cronLogs(Request& req) {
    QueryReader q(req);
    const QString job = q.text("job_key");
    const QString status = q.text("status");
    const qint64 limit = q.integer("limit", 1, 100).value_or(20);
    const qint64 page = q.integer("page", 1, 100000).value_or(1);
    q.check();
    QString where = "portfolio_id = ?";
    QVariantList binds{req.membership.portfolioId};
    if (!job.isEmpty()) {
        where += " AND job_key = ?";
        binds << job;
    }
    if (!status.isEmpty()) {
        where += " AND status = ?";
        binds << status;
    }
    const qint64 total = sql::scalar("SELECT COUNT(*) FROM cron_logs WHERE " + where, binds).toLongLong();
    QVariantList pageBinds = binds;
    pageBinds << limit << (page - 1) * limit;
    const QJsonArray rows =
        sql::all("SELECT id, job_key, period, status, summary, payroll_run_id, started_at, finished_at "
                 "FROM cron_logs WHERE " +
                     where + " ORDER BY started_at DESC, id DESC LIMIT ? OFFSET ?",
                 pageBinds);
    return envelope::ok(QJsonObject{{"logs", rows},
                                    {"pagination", QJsonObject{{"page", page},
                                                               {"limit", limit},
                                                               {"total", total},
                                                               {"pages", (total + limit - 1) / limit}}}});
}
} // namespace

void registerPayrollSettingsRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/settings/payroll",
               Access::portfolio("payrollsettingscontroller.view"), show);
    router.add("PATCH", "/portfolios/:pid/settings/payroll",
               Access::portfolio("payrollsettingscontroller.update"), update);
    router.add("GET", "/portfolios/:pid/settings/payroll/setup-check",
               Access::portfolio("payrollsettingscontroller.setupcheck"), setupCheck);
    router.add("GET", "/portfolios/:pid/crons/logs", Access::portfolio("cronlogcontroller.list"), cronLogs);
}
