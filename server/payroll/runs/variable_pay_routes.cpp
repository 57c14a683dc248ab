// Overtime and commission entries of an employee: logged, listed for a period, changed, deleted,
// approved or unapproved, and summed. An entry a run has taken up is locked: it cannot be changed,
// deleted, approved or unapproved until the run is reopened. Overtime is paid at the rate the entry
// states: by default 1,5 × the hourly wage (Basic Conditions of Employment Act s 10(2)), 2 × on a
// Sunday or public holiday (ss 16, 18); a commission is an amount or a percentage of a stated sale.
#include "Money.h"
#include "PayslipBuilder.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "identity/Authorisation.h"
#include "payroll/EmployeeRecords.h"
#include "payroll/RowWrite.h"
#include "payroll/leave/PublicHolidays.h"
#include "payroll/tax/Rounding.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {
struct Kind {
    QString table, listKey, oneKey, notFound;
    bool overtime;
};
const Kind kOvertime{"payroll_overtime", "overtime", "overtime", "Overtime entry not found", true};
const Kind kCommissions{"payroll_commissions", "commissions", "commission", "Commission entry not found",
                        false};
const QString kLockedText = "This item is already part of a payroll run and can no longer be edited.";

double decimalOf(const QJsonValue& v) {
    return Decimal::parse(v.toString()).value_or(Decimal{}).toDouble();
}

QJsonObject shapeOvertime(QJsonObject row) {
    row.insert("date", row.value("entry_date"));
    row.insert("hours", decimalOf(row.value("hours")));
    row.insert("rate_value", decimalOf(row.value("rate_value")));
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
    const QJsonValue sale = row.take("sale_amount_cents");
    row.insert("sale_amount", sale.isNull() ? QJsonValue() : Money::fromCents(sale.toInteger()).toJson());
    row.insert("percentage",
               row.value("percentage").isNull() ? QJsonValue() : decimalOf(row.value("percentage")));
    row.insert("approved", row.value("status").toString() == "approved");
    row.insert("paid", row.value("paid").toInteger() != 0);
    row.insert("locked", !row.value("payroll_run_id").isNull());
    return row;
}

QJsonObject shape(const Kind& kind, const QJsonObject& row) {
    return kind.overtime ? shapeOvertime(row) : shapeCommission(row);
}

// An entry's worth tells the employee's pay: it goes only to those who may read payslips, and a
// viewer sees the entries (dates, hours, multiplier, status) without their amounts or hourly rate.
const char* const kPayFields[] = {"amount",       "sale_amount",    "percentage",
                                  "total_amount", "approved_total", "pending_total"};
bool seesPay(const Request& req) {
    return authorisation::holds(req.membership.portfolioId, req.caller.id, "payslipcontroller.view");
}
QJsonObject withoutPay(QJsonObject row) {
    for (const char* field : kPayFields)
        if (row.contains(field)) row.insert(field, QJsonValue());
    if (row.value("rate_mode").toString() == "fixed") row.insert("rate_value", QJsonValue());
    return row;
}

struct Target {
    qint64 pid, employee;
};
Target targetOf(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    return {pid, employee_records::resolve(pid, req.params.value("key"))};
}

// The entry, refused with 404 when it is another employee's and 409 when a run holds it.
QJsonObject unlockedEntry(const Kind& kind, const Target& t, qint64 id) {
    const auto row =
        sql::one("SELECT * FROM " + kind.table + " WHERE id = ? AND employee_id = ? AND portfolio_id = ?",
                 {id, t.employee, t.pid});
    if (!row) throw HttpError{404, kind.notFound, {}};
    if (!row->value("payroll_run_id").isNull()) throw HttpError{409, kLockedText, {}};
    return *row;
}

QJsonObject stored(const Kind& kind, qint64 id) {
    return shape(kind, *sql::one("SELECT * FROM " + kind.table + " WHERE id = ?", {id}));
}

struct Filters {
    QString where;
    QVariantList binds;
};
Filters filtersOf(const Kind& kind, Request& req, const Target& t) {
    QueryReader q(req);
    const auto from = q.date("from"), to = q.date("to");
    const auto approved = q.flag("approved");
    const QString status = q.oneOf("status", {"pending", "approved"});
    const bool unpaidOnly = q.flag("unpaid_only").value_or(false);
    q.check();
    Filters f{" WHERE portfolio_id = ? AND employee_id = ?", {t.pid, t.employee}};
    if (from) f.where += " AND entry_date >= ?", f.binds << from->toString(Qt::ISODate);
    if (to) f.where += " AND entry_date <= ?", f.binds << to->toString(Qt::ISODate);
    const std::optional<bool> wantApproved = approved           ? approved
                                             : status.isEmpty() ? std::nullopt
                                                                : std::optional(status == "approved");
    if (wantApproved)
        f.where += kind.overtime ? (*wantApproved ? " AND approved = 1" : " AND approved = 0")
                                 : (*wantApproved ? " AND status = 'approved'" : " AND status <> 'approved'");
    if (unpaidOnly) f.where += " AND paid = 0";
    return f;
}

Handler listing(const Kind& kind) {
    return [&kind](Request& req) {
        const Filters f = filtersOf(kind, req, targetOf(req));
        const bool pay = seesPay(req);
        QJsonArray items;
        for (const QJsonValue& v : sql::all(
                 "SELECT * FROM " + kind.table + f.where + " ORDER BY entry_date, id LIMIT 1000", f.binds))
            items.append(pay ? shape(kind, v.toObject()) : withoutPay(shape(kind, v.toObject())));
        return envelope::ok(QJsonObject{{"items", items}, {kind.listKey, items}});
    };
}

// The entry's worth at the employee's salary: the stored figure once a run took it up.
Money overtimeWorth(const QJsonObject& row, Money monthlySalary) {
    if (!row.value("amount_cents").isNull()) return Money::fromCents(row.value("amount_cents").toInteger());
    const OvertimeEntry e{0,
                          {},
                          Decimal::parse(row.value("hours").toString()).value_or(Decimal{}),
                          row.value("rate_mode").toString() == "fixed",
                          Decimal::parse(row.value("rate_value").toString()).value_or(Decimal{}),
                          {}};
    return payslip_builder::overtimeValue(e, monthlySalary);
}

Reply overtimeSummary(Request& req) {
    const Target t = targetOf(req);
    const Filters f = filtersOf(kOvertime, req, t);
    const Money salary = Money::fromCents(
        sql::scalar("SELECT salary_cents FROM employees WHERE id = ?", {t.employee}).toLongLong());
    qint64 amount = 0, approved = 0, pending = 0, locked = 0;
    qint64 hourUnits = 0; // hundredths
    for (const QJsonValue& v : sql::all("SELECT * FROM payroll_overtime" + f.where, f.binds)) {
        const QJsonObject row = v.toObject();
        amount += overtimeWorth(row, salary).cents();
        const Decimal h = Decimal::parse(row.value("hours").toString()).value_or(Decimal{});
        qint64 u = h.units;
        for (int i = h.decimals; i < 2; ++i)
            u *= 10;
        hourUnits += u;
        (!row.value("payroll_run_id").isNull() ? locked
         : row.value("approved").toInteger()   ? approved
                                               : pending)++;
    }
    const QJsonObject summary{{"total_hours", Decimal{hourUnits, 2}.toDouble()},
                              {"total_amount", Money::fromCents(amount).toJson()},
                              {"approved_count", approved},
                              {"pending_count", pending},
                              {"processed_count", locked}};
    return envelope::ok(seesPay(req) ? summary : withoutPay(summary));
}

Reply commissionSummary(Request& req) {
    const Target t = targetOf(req);
    const Filters f = filtersOf(kCommissions, req, t);
    qint64 approved = 0, pending = 0, count = 0;
    for (const QJsonValue& v :
         sql::all("SELECT status, amount_cents FROM payroll_commissions" + f.where, f.binds)) {
        const QJsonObject row = v.toObject();
        (row.value("status").toString() == "approved" ? approved : pending) +=
            row.value("amount_cents").toInteger();
        ++count;
    }
    const QJsonObject summary{{"approved_total", Money::fromCents(approved).toJson()},
                              {"pending_total", Money::fromCents(pending).toJson()},
                              {"count", count}};
    return envelope::ok(seesPay(req) ? summary : withoutPay(summary));
}

// A new entry's default multiplier: 2 on a Sunday or public holiday, else 1,5.
QString defaultMultiplier(QDate day) {
    return day.dayOfWeek() == Qt::Sunday || public_holidays::isHoliday(day) ? "2" : "1.5";
}

// Reads an overtime entry's fields (all of them for a new one, those sent for a change).
RowWrite overtimeFields(const QJsonObject& body, bool creating) {
    Validation v(body);
    RowWrite row;
    const auto sent = [&](const char* f) { return creating || body.contains(f); };
    const auto date = v.date("date");
    if (sent("date") && !v.has("date")) v.reject("date", "The date is required.");
    const auto hours = v.decimal("hours", 0.25, 24, 2);
    if (sent("hours") && !v.has("hours")) v.reject("hours", "The hours are required.");
    const QString mode = v.oneOf("rate_mode", {"multiplier", "fixed"});
    const auto rate = v.decimal("rate_value", 0, 100000, 2);
    if (creating && mode == "fixed" && !rate) v.reject("rate_value", "The rate per hour is required.");
    const QString description = v.text("description", Validation::kLongText);
    const auto approved = v.boolean("approved");
    v.check();
    if (date) row.put("entry_date", date->toString(Qt::ISODate));
    if (hours) row.put("hours", hours->plain());
    if (sent("rate_mode")) row.put("rate_mode", mode.isEmpty() ? "multiplier" : mode);
    if (rate)
        row.put("rate_value", rate->plain());
    else if (creating)
        row.put("rate_value", defaultMultiplier(*date));
    if (sent("description")) row.put("description", description);
    if (sent("approved")) row.put("approved", approved.value_or(false) ? 1 : 0);
    return row;
}

// A commission's fields: an amount, or a percentage of a stated sale that gives the amount.
RowWrite commissionFields(const QJsonObject& body, bool creating) {
    Validation v(body);
    RowWrite row;
    const auto sent = [&](const char* f) { return creating || body.contains(f); };
    const bool byShare = v.has("percentage") || v.has("sale_amount");
    const auto amount = v.money("amount");
    const auto sale = v.money("sale_amount");
    const auto percentage = v.decimal("percentage", 0.01, 100, 2);
    if (byShare && !v.has("sale_amount"))
        v.reject("sale_amount", "The sale amount is required with a percentage.");
    if (byShare && !v.has("percentage"))
        v.reject("percentage", "The percentage is required with a sale amount.");
    if (!byShare && sent("amount") && !v.has("amount")) v.reject("amount", "The amount is required.");
    const auto date = v.date("date");
    const QString description = v.text("description", Validation::kLongText);
    QString status = v.oneOf("status", {"pending", "approved"});
    if (const auto approved = v.boolean("approved")) status = *approved ? "approved" : "pending";
    v.check();
    if (byShare && sale && percentage) {
        __int128 scale = 100;
        for (int i = 0; i < percentage->decimals; ++i)
            scale *= 10;
        row.put("amount_cents", divideHalfUp(__int128(sale->cents()) * percentage->units, scale));
        row.put("sale_amount_cents", sale->cents());
        row.put("percentage", percentage->plain());
    } else if (amount) {
        row.put("amount_cents", amount->cents());
        row.put("sale_amount_cents", QVariant(QMetaType::fromType<qint64>()));
        row.put("percentage", QVariant(QMetaType::fromType<QString>()));
    }
    if (date)
        row.put("entry_date", date->toString(Qt::ISODate));
    else if (creating)
        row.put("entry_date", QDate::currentDate().toString(Qt::ISODate));
    if (sent("description")) row.put("description", description);
    if (creating || !status.isEmpty()) row.put("status", status.isEmpty() ? "pending" : status);
    return row;
}

RowWrite fieldsOf(const Kind& kind, const QJsonObject& body, bool creating) {
    return kind.overtime ? overtimeFields(body, creating) : commissionFields(body, creating);
}

Handler logging(const Kind& kind) {
    return [&kind](Request& req) {
        const Target t = targetOf(req);
        RowWrite row = fieldsOf(kind, req.body, true);
        row.put("employee_id", t.employee);
        const qint64 id = row.insert(kind.table, t.pid);
        return envelope::ok(QJsonObject{{kind.oneKey, stored(kind, id)}},
                            kind.overtime ? "Overtime added successfully" : "Commission added successfully",
                            201);
    };
}

Handler changing(const Kind& kind) {
    return [&kind](Request& req) {
        const Target t = targetOf(req);
        const qint64 id = req.idParam("eid");
        RowWrite row = fieldsOf(kind, req.body, false);
        sql::Transaction tx;
        unlockedEntry(kind, t, id);
        row.update(kind.table, id, t.pid);
        tx.commit();
        return envelope::ok(QJsonObject{{kind.oneKey, stored(kind, id)}},
                            kind.overtime ? "Overtime updated successfully"
                                          : "Commission updated successfully");
    };
}

Handler deleting(const Kind& kind) {
    return [&kind](Request& req) {
        const Target t = targetOf(req);
        const qint64 id = req.idParam("eid");
        sql::Transaction tx;
        unlockedEntry(kind, t, id);
        sql::run("DELETE FROM " + kind.table + " WHERE id = ? AND payroll_run_id IS NULL", {id});
        tx.commit();
        return envelope::ok(QJsonObject{{"id", id}}, kind.overtime ? "Overtime deleted successfully"
                                                                   : "Commission deleted successfully");
    };
}

Handler approving(const Kind& kind) {
    return [&kind](Request& req) {
        const Target t = targetOf(req);
        Validation v(req.body);
        const bool approved = v.boolean("approved").value_or(true);
        v.check();
        const qint64 id = req.idParam("eid");
        sql::Transaction tx;
        unlockedEntry(kind, t, id);
        const QVariant value =
            kind.overtime ? QVariant(approved ? 1 : 0) : QVariant(approved ? "approved" : "pending");
        sql::run("UPDATE " + kind.table + " SET " + (kind.overtime ? "approved" : "status") +
                     " = ?, updated_at = ? WHERE id = ? AND payroll_run_id IS NULL",
                 {value, clock_text::now(), id});
        tx.commit();
        return envelope::ok(QJsonObject{{kind.oneKey, stored(kind, id)}},
                            approved ? "Approved" : "Set to pending");
    };
}
} // namespace

void registerVariablePayRoutes(Router& router) {
    const QString base = "/portfolios/:pid/employees/:key";
    for (const Kind* kind : {&kOvertime, &kCommissions}) {
        const QString path = base + "/" + kind->listKey;
        const QString key = kind->overtime ? "overtimecontroller" : "commissioncontroller";
        router.add("GET", path, Access::portfolio(key + ".index"), listing(*kind));
        router.add("GET", path + "/summary", Access::portfolio(key + ".index"),
                   kind->overtime ? Handler(overtimeSummary) : Handler(commissionSummary));
        router.add("POST", path, Access::portfolio(key + ".store"), logging(*kind));
        router.add("PATCH", path + "/:eid", Access::portfolio(key + ".update"), changing(*kind));
        router.add("DELETE", path + "/:eid", Access::portfolio(key + ".destroy"), deleting(*kind));
        router.add("POST", path + "/:eid/approve", Access::portfolio(key + ".approve"), approving(*kind));
    }
}
