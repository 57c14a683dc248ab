#include "EmployeePayRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "storage/Database.h"

namespace employee_pay_records {
namespace {
using pay_type_records::Valuation;

struct Row {
    QJsonObject line; // the stored assignment with its type's columns
    Valuation valuation;
};

QList<Row> rows(qint64 pid, qint64 employeeId, Family family) {
    QList<Row> out;
    for (const QJsonValue& v : sql::all(
             "SELECT l.id, l.type_id, l.override_calculation, l.override_amount_cents, "
             "l.override_percent_hundredths, "
             "l.is_active, l.created_at, l.updated_at, t.name, t.description, t.calculation, t.amount_cents, "
             "t.percent_hundredths, t.basis, t.statutory, t.is_system, t.is_active AS type_active FROM "
             "employee_pay_lines l JOIN payroll_types t ON t.id = l.type_id WHERE l.employee_row_id = ? AND "
             "l.portfolio_id = ? AND t.family = ? ORDER BY LOWER(t.name), l.id",
             {employeeId, pid, pay_type_records::familyName(family)})) {
        const QJsonObject r = v.toObject();
        const QString calculation =
            r.value("override_calculation").toString(r.value("calculation").toString());
        const bool overridden =
            !r.value("override_amount_cents").isNull() || !r.value("override_percent_hundredths").isNull();
        Valuation val{calculation, {}, {}, r.value("basis").toString()};
        const QJsonValue cents = overridden ? r.value("override_amount_cents") : r.value("amount_cents");
        const QJsonValue rate =
            overridden ? r.value("override_percent_hundredths") : r.value("percent_hundredths");
        if (!cents.isNull()) val.amount = Money::fromCents(cents.toInteger());
        if (!rate.isNull()) val.percentHundredths = rate.toInteger();
        out.append({r, val});
    }
    return out;
}

QJsonValue shown(const Valuation& v) {
    if (v.calculation == "fixed") return v.amount.value_or(Money()).toJson();
    if (v.calculation == "percent" && v.percentHundredths) return *v.percentHundredths / 100.0;
    return QJsonValue();
}

Money basicOf(qint64 pid, qint64 employeeId) {
    const QVariant cents = sql::scalar("SELECT salary_cents FROM employees WHERE id = ? AND portfolio_id = ?",
                                       {employeeId, pid});
    return Money::fromCents(cents.toLongLong());
}

// Basic plus the active allowances, each valued on the basic salary.
pay_type_records::Bases basesOf(qint64 pid, qint64 employeeId) {
    const Money basic = basicOf(pid, employeeId);
    Money allowances;
    for (Row& r : rows(pid, employeeId, Family::Allowance)) {
        if (r.line.value("is_active").toInteger() == 0) continue;
        r.valuation.basis = "basic";
        if (const auto worth = pay_type_records::value(r.valuation, {basic, basic, Money()}))
            allowances = allowances.plus(*worth).value_or(allowances);
    }
    return {basic, basic.plus(allowances).value_or(basic), allowances};
}

QString idKey(Family family) {
    return family == Family::Deduction   ? "deduction_type_id"
           : family == Family::Allowance ? "allowance_type_id"
                                         : "contribution_type_id";
}
} // namespace

QJsonObject figures(qint64 pid, qint64 employeeId) {
    const pay_type_records::Bases b = basesOf(pid, employeeId);
    return {{"basic_salary", b.basic.toJson()},
            {"gross_pay", b.gross.toJson()},
            {"allowances", b.allowances.toJson()}};
}

QJsonArray lines(qint64 pid, qint64 employeeId, Family family) {
    const pay_type_records::Bases bases = basesOf(pid, employeeId);
    QJsonArray out;
    for (const Row& row : rows(pid, employeeId, family)) {
        const QJsonObject& r = row.line;
        const bool overridden =
            !r.value("override_amount_cents").isNull() || !r.value("override_percent_hundredths").isNull();
        // The statutory lines are the payroll run's: UIF stops at its earnings ceiling, SDL applies
        // above its payroll threshold, PAYE follows the tax tables.
        const bool statutory = r.value("is_system").toInteger() != 0;
        const auto worth = statutory ? std::nullopt : pay_type_records::value(row.valuation, bases);
        out.append(QJsonObject{
            {"id", r.value("id")},
            {"employee_id", employeeId},
            {"type_id", r.value("type_id")},
            {idKey(family), r.value("type_id")},
            {"name", r.value("name")},
            {"type_name", r.value("name")},
            {"description", r.value("description")},
            {"type", row.valuation.calculation == "computed" ? "percent" : row.valuation.calculation},
            {"basis", r.value("basis")},
            {"value", overridden ? shown(row.valuation) : QJsonValue()},
            {"override_type", r.value("override_calculation")},
            {"override_value", overridden ? shown(row.valuation) : QJsonValue()},
            {"eff_type", row.valuation.calculation},
            {"eff_value", shown(row.valuation)},
            {"amount", worth ? worth->toJson() : QJsonValue()},
            {"statutory", r.value("statutory")},
            {"is_system", r.value("is_system").toInteger() != 0},
            {"is_active", r.value("is_active").toInteger() != 0},
            {"created_at", r.value("created_at")},
            {"updated_at", r.value("updated_at")}});
    }
    return out;
}

void assign(qint64 pid, qint64 employeeId, Family family, const QJsonObject& body) {
    Validation v(body);
    qint64 typeId = 0;
    for (const QString& f : {idKey(family), QString("type_id")})
        if (typeId == 0 && v.has(f)) typeId = v.integer(f, 1, std::numeric_limits<qint64>::max()).value_or(0);
    if (typeId == 0 && !v.hasErrors()) v.reject("type_id", "Choose a payroll type.");
    v.check();
    const QJsonObject type = pay_type_records::type(pid, family, typeId);
    const QString overrideKey = body.contains("override_type") ? "override_type" : "type";
    const QString valueKey = body.contains("override_value") ? "override_value" : "value";
    QString calculation = v.has(overrideKey) && !v.text(overrideKey).isEmpty()
                              ? v.oneOf(overrideKey, {"fixed", "percent"})
                              : QString();
    const bool valueGiven = v.has(valueKey) && !v.text(valueKey).isEmpty();
    std::optional<Money> amount;
    std::optional<qint64> rate;
    if (type.value("is_system").toBool() && (valueGiven || !calculation.isEmpty()))
        v.reject(valueKey, "A statutory type is computed by the payroll run and takes no value by hand.");
    if (!type.value("is_active").toBool())
        v.reject("type_id", "This type is inactive and cannot be assigned.");
    const QString effective = calculation.isEmpty() ? type.value("calculation").toString() : calculation;
    if (valueGiven && !v.hasErrors()) {
        if (effective == "fixed") {
            amount = v.money(valueKey);
        } else {
            const auto d = v.decimal(valueKey, 0, 100, 2);
            if (!d) {
                v.reject(valueKey, "Percent must be between 0 and 100");
            } else {
                qint64 units = d->units;
                for (int i = d->decimals; i < 2; ++i)
                    units *= 10;
                rate = units;
            }
        }
    }
    const bool active = v.boolean("is_active").value_or(true);
    v.check();
    if (type.value("calculation").toString() == calculation)
        calculation.clear(); // no override of the same kind
    const QString now = clock_text::now();
    const QVariant cents = amount ? QVariant(amount->cents()) : QVariant(),
                   hundredths = rate ? QVariant(*rate) : QVariant();
    const QVariant calc = calculation.isEmpty() ? QVariant() : QVariant(calculation);
    const int changed =
        sql::run("UPDATE employee_pay_lines SET override_calculation = ?, override_amount_cents = ?, "
                 "override_percent_hundredths = ?, is_active = ?, updated_at = ? WHERE employee_row_id "
                 "= ? AND type_id = ?",
                 {calc, cents, hundredths, active ? 1 : 0, now, employeeId, typeId})
            .numRowsAffected();
    if (changed > 0) return;
    sql::run("INSERT INTO employee_pay_lines (portfolio_id, employee_row_id, type_id, override_calculation, "
             "override_amount_cents, override_percent_hundredths, is_active, created_at, updated_at) VALUES "
             "(?, ?, ?, "
             "?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
             {pid, employeeId, typeId, calc, cents, hundredths, active ? 1 : 0, now, now});
}

void replace(qint64 pid, qint64 employeeId, Family family, const QJsonArray& items) {
    sql::Transaction tx;
    sql::run("DELETE FROM employee_pay_lines WHERE employee_row_id = ? AND type_id IN (SELECT id FROM "
             "payroll_types "
             "WHERE portfolio_id = ? AND family = ?)",
             {employeeId, pid, pay_type_records::familyName(family)});
    for (qsizetype i = 0; i < items.size(); ++i) {
        try {
            assign(pid, employeeId, family, items.at(i).toObject());
        } catch (const HttpError& e) {
            QJsonObject errors;
            for (auto it = e.errors.begin(); it != e.errors.end(); ++it)
                errors.insert(QStringLiteral("items.%1.%2").arg(i).arg(it.key()), it.value());
            throw HttpError{e.status, e.message, errors};
        }
    }
    tx.commit();
}

void unassign(qint64 pid, qint64 employeeId, Family family, qint64 typeId) {
    pay_type_records::type(pid, family, typeId);
    if (sql::run(
            "DELETE FROM employee_pay_lines WHERE employee_row_id = ? AND type_id = ? AND portfolio_id = ?",
            {employeeId, typeId, pid})
            .numRowsAffected() == 0)
        throw HttpError{404, "This type is not assigned to the employee", {}};
}

} // namespace employee_pay_records
