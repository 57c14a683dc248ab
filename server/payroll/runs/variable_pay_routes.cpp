// Overtime and commission entries of an employee, as far as a run needs them: logged, listed
// for a period, approved or unapproved. An entry a run has taken up is locked: it cannot be
// approved or unapproved again until the run is reopened. Editing and deleting entries, their
// summaries and the management screens belong with the rest of variable pay.
#include "Money.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "payroll/EmployeeRecords.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {
struct Kind {
    QString table, listKey, notFound;
};
const Kind kOvertime{"payroll_overtime", "overtime", "Overtime entry not found"};
const Kind kCommissions{"payroll_commissions", "commissions", "Commission entry not found"};

QJsonObject shapeOvertime(QJsonObject row) {
    row.insert("date", row.value("entry_date"));
    row.insert("hours", Decimal::parse(row.value("hours").toString()).value_or(Decimal{}).toDouble());
    row.insert("rate_value",
               Decimal::parse(row.value("rate_value").toString()).value_or(Decimal{}).toDouble());
    row.insert("approved", row.value("approved").toInteger() != 0);
    row.insert("paid", row.value("paid").toInteger() != 0);
    row.insert("locked", !row.value("payroll_run_id").isNull());
    const QJsonValue amount = row.take("amount_cents");
    row.insert("amount", amount.isNull() ? QJsonValue() : Money::fromCents(amount.toInteger()).toJson());
    return row;
}

QJsonObject shapeCommission(QJsonObject row) {
    row.insert("date", row.value("entry_date"));
    row.insert("amount", Money::fromCents(row.take("amount_cents").toInteger()).toJson());
    row.insert("approved", row.value("status").toString() == "approved");
    row.insert("paid", row.value("paid").toInteger() != 0);
    row.insert("locked", !row.value("payroll_run_id").isNull());
    return row;
}

QJsonObject shape(const Kind& kind, const QJsonObject& row) {
    return &kind == &kOvertime ? shapeOvertime(row) : shapeCommission(row);
}

Handler listing(const Kind& kind) {
    return [&kind](Request& req) {
        const qint64 pid = req.membership.portfolioId;
        const qint64 employee = employee_records::resolve(pid, req.params.value("key"));
        QString where = " WHERE portfolio_id = ? AND employee_id = ?";
        QVariantList binds{pid, employee};
        for (const auto& [key, op] : {std::pair{"from", ">="}, std::pair{"to", "<="}}) {
            const QDate d = QDate::fromString(req.queryValue(key), Qt::ISODate);
            if (req.queryValue(key).isEmpty()) continue;
            if (!d.isValid()) throw validationError({{key, QJsonArray{"The date must be YYYY-MM-DD."}}});
            where += QStringLiteral(" AND entry_date %1 ?").arg(op);
            binds << d.toString(Qt::ISODate);
        }
        QJsonArray items;
        for (const QJsonValue& v :
             sql::all("SELECT * FROM " + kind.table + where + " ORDER BY entry_date, id LIMIT 1000", binds))
            items.append(shape(kind, v.toObject()));
        return envelope::ok(QJsonObject{{"items", items}, {kind.listKey, items}});
    };
}

Reply logOvertime(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const qint64 employee = employee_records::resolve(pid, req.params.value("key"));
    Validation v(req.body);
    const auto date = v.date("date");
    if (!v.has("date")) v.reject("date", "The date is required.");
    const auto hours = v.decimal("hours", 0.25, 24, 2);
    if (!v.has("hours")) v.reject("hours", "The hours are required.");
    const QString mode = v.oneOf("rate_mode", {"multiplier", "fixed"});
    const auto rate = v.decimal("rate_value", 0, 100000, 2);
    const QString description = v.text("description", Validation::kLongText);
    const bool approved = v.boolean("approved").value_or(false);
    v.check();
    const QString now = clock_text::now();
    const qint64 id = sql::insert(
        "INSERT INTO payroll_overtime (portfolio_id, employee_id, entry_date, hours, "
        "rate_mode, rate_value, description, approved, created_at, updated_at) VALUES "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {pid, employee, date->toString(Qt::ISODate), hours->plain(), mode.isEmpty() ? "multiplier" : mode,
         rate ? rate->plain() : "1.5", description, approved ? 1 : 0, now, now});
    return envelope::ok(QJsonObject{{"overtime", shapeOvertime(*sql::one(
                                                     "SELECT * FROM payroll_overtime WHERE id = ?", {id}))}},
                        "Overtime added successfully", 201);
}

Reply logCommission(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const qint64 employee = employee_records::resolve(pid, req.params.value("key"));
    Validation v(req.body);
    const auto amount = v.money("amount");
    if (!v.has("amount")) v.reject("amount", "The amount is required.");
    const auto date = v.date("date");
    const QString description = v.text("description", Validation::kLongText);
    const QString status = v.oneOf("status", {"pending", "approved"});
    v.check();
    const QString now = clock_text::now();
    const QString day = date ? date->toString(Qt::ISODate) : now.left(10);
    const qint64 id = sql::insert(
        "INSERT INTO payroll_commissions (portfolio_id, employee_id, entry_date, "
        "amount_cents, description, status, created_at, updated_at) VALUES (?, ?, ?, ?, "
        "?, ?, ?, ?)",
        {pid, employee, day, amount->cents(), description, status.isEmpty() ? "pending" : status, now, now});
    return envelope::ok(
        QJsonObject{{"commission",
                     shapeCommission(*sql::one("SELECT * FROM payroll_commissions WHERE id = ?", {id}))}},
        "Commission added successfully", 201);
}

Handler approving(const Kind& kind) {
    return [&kind](Request& req) {
        const qint64 pid = req.membership.portfolioId;
        const qint64 employee = employee_records::resolve(pid, req.params.value("key"));
        Validation v(req.body);
        const bool approved = v.boolean("approved").value_or(true);
        v.check();
        const qint64 id = req.idParam("eid");
        sql::Transaction tx;
        const auto row =
            sql::one("SELECT * FROM " + kind.table + " WHERE id = ? AND employee_id = ? AND portfolio_id = ?",
                     {id, employee, pid});
        if (!row) throw HttpError{404, kind.notFound, {}};
        if (!row->value("payroll_run_id").isNull())
            throw HttpError{
                409, "This item is already part of a payroll run and can no longer be edited.", {}};
        const QVariant value =
            &kind == &kOvertime ? QVariant(approved ? 1 : 0) : QVariant(approved ? "approved" : "pending");
        const QString column = &kind == &kOvertime ? "approved" : "status";
        sql::run("UPDATE " + kind.table + " SET " + column +
                     " = ?, updated_at = ? WHERE id = ? AND payroll_run_id IS NULL",
                 {value, clock_text::now(), id});
        tx.commit();
        return envelope::ok(
            QJsonObject{{&kind == &kOvertime ? "overtime" : "commission",
                         shape(kind, *sql::one("SELECT * FROM " + kind.table + " WHERE id = ?", {id}))}},
            approved ? "Approved" : "Set to pending");
    };
}
} // namespace

void registerVariablePayRoutes(Router& router) {
    const QString base = "/portfolios/:pid/employees/:key";
    router.add("GET", base + "/overtime", Access::portfolio("overtimecontroller.index"), listing(kOvertime));
    router.add("POST", base + "/overtime", Access::portfolio("overtimecontroller.store"), logOvertime);
    router.add("POST", base + "/overtime/:eid/approve", Access::portfolio("overtimecontroller.approve"),
               approving(kOvertime));
    router.add("GET", base + "/commissions", Access::portfolio("commissioncontroller.index"),
               listing(kCommissions));
    router.add("POST", base + "/commissions", Access::portfolio("commissioncontroller.store"), logCommission);
    router.add("POST", base + "/commissions/:eid/approve", Access::portfolio("commissioncontroller.approve"),
               approving(kCommissions));
}
