// Bonuses entered on a draft run, one per employee: listed, set (an amount of nothing removes it).
// Processing the run pays them as irregular pay.
#include "Money.h"
#include "RunRecords.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "payroll/EmployeeRecords.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {
QJsonArray bonusesOf(qint64 pid, qint64 rid) {
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all("SELECT b.employee_id, e.employee_id AS employee_code, b.amount_cents, b.description "
                  "FROM payroll_run_bonuses b JOIN employees e ON e.id = b.employee_id "
                  "WHERE b.portfolio_id = ? AND b.payroll_run_id = ? ORDER BY b.id",
                  {pid, rid})) {
        QJsonObject row = v.toObject();
        row.insert("amount", Money::fromCents(row.take("amount_cents").toInteger()).toJson());
        out.append(row);
    }
    return out;
}

Reply list(Request& req) {
    const qint64 pid = req.membership.portfolioId, rid = req.idParam("rid");
    run_records::status(pid, rid);
    return envelope::ok(QJsonObject{{"bonuses", bonusesOf(pid, rid)}});
}

Reply put(Request& req) {
    const qint64 pid = req.membership.portfolioId, rid = req.idParam("rid");
    const QString status = run_records::status(pid, rid);
    const qint64 employee = employee_records::resolve(pid, req.params.value("key"));
    Validation v(req.body);
    const std::optional<Money> amount = v.money("amount");
    const QString description = v.text("description", 200);
    if (!amount && !v.hasErrors()) v.reject("amount", "The amount is required.");
    v.check();
    if (status != "draft") throw HttpError{409, "Bonuses can only be changed on a draft payroll run.", {}};
    sql::run("DELETE FROM payroll_run_bonuses WHERE payroll_run_id = ? AND employee_id = ?", {rid, employee});
    if (amount->cents() > 0) {
        const QString now = clock_text::now();
        sql::insert(
            "INSERT INTO payroll_run_bonuses (portfolio_id, payroll_run_id, employee_id, amount_cents, "
            "description, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {pid, rid, employee, amount->cents(), description.trimmed(), now, now});
    }
    return envelope::ok(QJsonObject{{"bonuses", bonusesOf(pid, rid)}}, "Bonus saved");
}
} // namespace

void registerRunBonusRoutes(Router& router) {
    const QString base = "/portfolios/:pid/payroll/runs/:rid/bonuses";
    router.add("GET", base, Access::portfolio("payrollruncontroller.show"), list);
    router.add("PUT", base + "/:key", Access::portfolio("payrollruncontroller.bonus"), put);
}
