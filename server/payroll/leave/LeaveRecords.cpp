#include "LeaveRecords.h"

#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Validation.h"
#include "notifications/Notify.h"
#include "payroll/LeaveTypeRecords.h"
#include "payroll/tax/Rounding.h"
#include "storage/Database.h"

namespace leave_records {
namespace {
const QStringList kHeld{"pending", "approved"};

QDate dateOf(const QJsonValue& v) {
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}
QString iso(QDate d) {
    return d.toString(Qt::ISODate);
}
double days(qint64 hundredths) {
    return double(hundredths) / 100.0;
}
// "2,5" style text of hundredths for messages.
QString daysText(qint64 hundredths) {
    QString t = QString::number(days(hundredths), 'f', 2);
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    return t.replace('.', ',');
}

QJsonObject employeeRow(qint64 pid, qint64 id) {
    const auto e = sql::one("SELECT * FROM employees WHERE id = ? AND portfolio_id = ?", {id, pid});
    if (!e) throw HttpError{404, "Employee not found", {}};
    return *e;
}
qint64 hoursPerWeek(const QJsonObject& employee) {
    const auto d = Decimal::parse(employee.value("working_hours_per_week").toString());
    if (!d || d->units <= 0) return 0;
    qint64 u = d->units;
    for (int i = d->decimals; i < 2; ++i)
        u *= 10;
    for (int i = d->decimals; i > 2; --i)
        u /= 10;
    return u;
}

leave_rules::TypeRule ruleOf(const QJsonObject& type) {
    leave_rules::TypeRule r;
    r.rule = leave_rules::ruleFrom(type.value("leave_rule").toString());
    r.daysPerCycle = std::llround(type.value("days_per_year").toDouble() * 100);
    r.cycleMonths = int(type.value("cycle_months").toInteger(12));
    r.accrual = type.value("accrual_method").toString("monthly");
    r.carryOverLimit = std::llround(type.value("carry_over_limit").toDouble() * 100);
    return r;
}

// Days of the employee's requests of one type in a span, by status, counted by start date.
qint64 daysOf(qint64 employeeId, qint64 typeId, QDate from, QDate to, const QString& status) {
    return sql::scalar("SELECT COALESCE(SUM(days_hundredths), 0) FROM leave_requests WHERE employee_id = ? "
                       "AND leave_type_id = ? AND status = ? AND start_date >= ? AND start_date <= ?",
                       {employeeId, typeId, status, iso(from), iso(to)})
        .toLongLong();
}

struct Balance {
    leave_rules::Entitlement e;
    qint64 used = 0, pending = 0;
    qint64 available() const { return e.allocated + e.carriedForward - used - pending; }
};

Balance balanceOf(const QJsonObject& employee, const QJsonObject& type, QDate asOf) {
    const qint64 eid = employee.value("id").toInteger(), tid = type.value("id").toInteger();
    Balance b;
    b.e = leave_rules::entitlement(
        ruleOf(type), dateOf(employee.value("hire_date")), scheduleOf(employee), asOf,
        [&](QDate from, QDate to) { return daysOf(eid, tid, from, to, "approved"); });
    b.used = daysOf(eid, tid, b.e.cycleStart, b.e.cycleEnd, "approved");
    b.pending = daysOf(eid, tid, b.e.cycleStart, b.e.cycleEnd, "pending");
    return b;
}

QJsonObject shaped(QJsonObject r) {
    r.insert("total_amount", days(r.take("total_hundredths").toInteger()));
    r.insert("total_days", days(r.take("days_hundredths").toInteger()));
    r.insert("name", r.value("type_name"));
    r.insert("code", r.value("type_code"));
    r.insert("is_paid", r.value("type_is_paid").toInteger() != 0);
    r.remove("type_is_paid");
    r.insert("employee_name",
             (r.take("first_name").toString() + ' ' + r.take("last_name").toString()).trimmed());
    r.insert("employee_key", r.value("employee_code").toString().isEmpty()
                                 ? QJsonValue(QString::number(r.value("employee_id").toInteger()))
                                 : r.value("employee_code"));
    return r;
}

const QString kSelect =
    "SELECT r.*, t.name AS type_name, t.code AS type_code, t.is_paid AS type_is_paid, e.first_name, "
    "e.last_name, e.employee_id AS employee_code FROM leave_requests r JOIN leave_types t ON t.id = "
    "r.leave_type_id JOIN employees e ON e.id = r.employee_id WHERE r.portfolio_id = ?";
} // namespace

leave_rules::Schedule scheduleOf(const QJsonObject& employee) {
    const qint64 n = employee.value("work_days_per_week").toInteger(5);
    return {int(n >= 1 && n <= 7 ? n : 5)};
}

QJsonObject summary(qint64 pid, qint64 employeeId, QDate asOf) {
    const QJsonObject employee = employeeRow(pid, employeeId);
    QJsonArray balances;
    qint64 allocated = 0, used = 0, pending = 0, carried = 0;
    for (const QJsonValue& v : leave_type_records::list(pid, {})) {
        const QJsonObject type = v.toObject();
        if (!type.value("is_active").toBool()) continue;
        const Balance b = balanceOf(employee, type, asOf);
        allocated += b.e.allocated;
        used += b.used;
        pending += b.pending;
        carried += b.e.carriedForward;
        balances.append(QJsonObject{{"leave_type_id", type.value("id")},
                                    {"name", type.value("name")},
                                    {"code", type.value("code")},
                                    {"leave_rule", type.value("leave_rule")},
                                    {"is_paid", type.value("is_paid")},
                                    {"unit", "day"},
                                    {"eligible", b.e.eligible},
                                    {"cycle_start", iso(b.e.cycleStart)},
                                    {"cycle_end", iso(b.e.cycleEnd)},
                                    {"allocated", days(b.e.allocated)},
                                    {"used", days(b.used)},
                                    {"pending", days(b.pending)},
                                    {"carried_forward", days(b.e.carriedForward)},
                                    {"available", days(b.available())}});
    }
    const QJsonValue last =
        sql::scalar("SELECT accrued_on FROM leave_accruals WHERE portfolio_id = ?", {pid}).toString();
    return {{"balances", balances},
            {"as_of", iso(asOf)},
            {"summary", QJsonObject{{"allocated", days(allocated)},
                                    {"used", days(used)},
                                    {"pending", days(pending)},
                                    {"carried_forward", days(carried)},
                                    {"last_accrual_date", last.toString().isEmpty() ? QJsonValue() : last}}}};
}

QJsonArray requestsOf(qint64 pid, qint64 employeeId) {
    QJsonArray out;
    for (const QJsonValue& v : sql::all(
             kSelect + " AND r.employee_id = ? ORDER BY r.start_date DESC, r.id DESC", {pid, employeeId}))
        out.append(shaped(v.toObject()));
    return out;
}

QJsonArray requestsBetween(qint64 pid, QDate from, QDate to, const QStringList& statuses) {
    QString where;
    QVariantList binds{pid};
    if (from.isValid()) where += " AND r.end_date >= ?", binds << iso(from);
    if (to.isValid()) where += " AND r.start_date <= ?", binds << iso(to);
    if (!statuses.isEmpty()) {
        where += " AND r.status IN (" + QStringList(statuses.size(), "?").join(", ") + ")";
        for (const QString& s : statuses)
            binds << s;
    }
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all(kSelect + where + " ORDER BY r.start_date DESC, r.id DESC LIMIT 2000", binds))
        out.append(shaped(v.toObject()));
    return out;
}

QJsonObject request(qint64 pid, qint64 id) {
    const auto r = sql::one(kSelect + " AND r.id = ?", {pid, id});
    if (!r) throw HttpError{404, "Leave request not found", {}};
    return shaped(*r);
}

qint64 create(qint64 pid, qint64 employeeId, const QJsonObject& body, qint64 userId) {
    Validation v(body);
    const auto typeId = v.integer("leave_type_id", 1, std::numeric_limits<qint64>::max());
    if (!v.has("leave_type_id")) v.reject("leave_type_id", "The leave type is required.");
    const auto start = v.date("start_date");
    if (!v.has("start_date")) v.reject("start_date", "The start date is required.");
    const auto end = v.date("end_date");
    if (!v.has("end_date")) v.reject("end_date", "The end date is required.");
    const QString unitSent = v.oneOf("unit", {"day", "hour"});
    const bool hours = unitSent == "hour";
    const QString totalField = v.has("total_amount") ? "total_amount" : "total_days";
    const auto total = v.has(totalField) ? v.decimal(totalField, 0.01, 3000, 2) : std::nullopt;
    const QString reason = v.text("reason", Validation::kLongText);
    if (start && end && *end < *start)
        v.reject("end_date", "The end date must be on or after the start date.");
    v.check();

    sql::Transaction tx;
    // Holds the employee's row, so two requests at once for one employee are checked one after the
    // other (the later sees the earlier's overlap and balance).
    sql::run("UPDATE employees SET id = id WHERE id = ? AND portfolio_id = ?", {employeeId, pid});
    const QJsonObject employee = employeeRow(pid, employeeId);
    const auto typeRow = sql::one("SELECT id FROM leave_types WHERE id = ? AND portfolio_id = ? AND "
                                  "deleted_at IS NULL AND is_active = 1",
                                  {*typeId, pid});
    if (!typeRow) throw validationError({{"leave_type_id", QJsonArray{"Choose an active leave type."}}});
    const QJsonObject type = leave_type_records::type(pid, *typeId);
    const leave_rules::Schedule schedule = scheduleOf(employee);
    const int working = leave_rules::workingDays(*start, *end, schedule);
    if (working == 0)
        throw validationError({{"start_date", QJsonArray{"The request covers no working days: weekends, days "
                                                         "off and public holidays are not leave days."}}});
    qint64 given = 0;
    if (total) {
        given = total->units;
        for (int i = total->decimals; i < 2; ++i)
            given *= 10;
    }
    qint64 amount = 0, dayCount = 0;
    if (hours) {
        const qint64 perWeek = hoursPerWeek(employee);
        const qint64 dayHours = divideHalfUp(__int128(perWeek > 0 ? perWeek : 4000), schedule.daysPerWeek);
        amount = total ? std::min(given, dayHours * working) : dayHours * working;
        dayCount = leave_rules::hoursToDays(amount, schedule, perWeek);
    } else {
        // Public holidays and days off inside the dates are not leave days.
        amount = total ? std::min(given, qint64(working) * 100) : qint64(working) * 100;
        const bool halves = type.value("allow_half_days").toBool();
        if (amount % (halves ? 50 : 100) != 0)
            throw validationError(
                {{totalField, QJsonArray{halves ? "Leave is taken in whole or half days."
                                                : "This leave type is taken in whole days."}}});
        dayCount = amount;
    }
    const auto overlap =
        sql::one("SELECT start_date, end_date FROM leave_requests WHERE employee_id = ? AND "
                 "status IN ('pending', 'approved') AND start_date <= ? AND end_date >= ? LIMIT 1",
                 {employeeId, iso(*end), iso(*start)});
    if (overlap)
        throw validationError(
            {{"start_date",
              QJsonArray{
                  QStringLiteral("This request overlaps another leave request (%1 to %2).")
                      .arg(overlap->value("start_date").toString(), overlap->value("end_date").toString())}}},
            "This request overlaps another leave request.");
    const bool parental =
        leave_rules::ruleFrom(type.value("leave_rule").toString()) == leave_rules::Rule::Parental;
    if (!parental && !type.value("allow_negative").toBool()) {
        const Balance b = balanceOf(employee, type, *start);
        if (dayCount > b.available()) {
            const QString text =
                QStringLiteral("Only %1 day%2 of %3 available; this request needs %4.")
                    .arg(daysText(std::max<qint64>(0, b.available())), b.available() == 100 ? "" : "s",
                         type.value("name").toString(), daysText(dayCount));
            throw validationError({{totalField, QJsonArray{text}}}, text);
        }
    }
    const QString now = clock_text::now();
    const qint64 id = sql::insert(
        "INSERT INTO leave_requests (portfolio_id, employee_id, leave_type_id, start_date, end_date, unit, "
        "total_hundredths, days_hundredths, status, reason, created_by, created_at, updated_at) VALUES (?, "
        "?, ?, "
        "?, ?, ?, ?, ?, 'pending', ?, ?, ?, ?)",
        {pid, employeeId, *typeId, iso(*start), iso(*end), hours ? "hour" : "day", amount, dayCount, reason,
         userId, now, now});
    notifications::raise(
        {pid, "leave_requested", "Leave request waiting",
         QStringLiteral("Leave from %1 to %2 waits for a decision.").arg(iso(*start), iso(*end)),
         "leave_request", id, "/payroll/leave-management", "leaverequestcontroller.decide"});
    tx.commit();
    return id;
}

QJsonObject decide(qint64 pid, qint64 id, const QString& action, qint64 userId) {
    sql::Transaction tx;
    const QJsonObject r = request(pid, id);
    const QString status = r.value("status").toString();
    const bool allowed = action == "cancel" ? status != "cancelled" : status == "pending";
    if (!allowed)
        throw HttpError{409, QStringLiteral("This leave request has already been %1.").arg(status), {}};
    const QString next = action == "approve" ? "approved" : action == "reject" ? "rejected" : "cancelled";
    const QString now = clock_text::now();
    sql::run(
        "UPDATE leave_requests SET status = ?, decided_by = ?, decided_at = ?, updated_at = ? WHERE id = ? "
        "AND status = ?",
        {next, userId, now, now, id, status});
    tx.commit();
    return request(pid, id);
}

qint64 unpaidDaysIn(qint64 pid, qint64 employeeId, QDate start, QDate end) {
    const auto employee = sql::one("SELECT * FROM employees WHERE id = ?", {employeeId});
    if (!employee) return 0;
    const leave_rules::Schedule schedule = scheduleOf(*employee);
    qint64 total = 0;
    for (const QJsonValue& v : sql::all(
             "SELECT r.* FROM leave_requests r JOIN leave_types t ON t.id = r.leave_type_id WHERE "
             "r.portfolio_id = "
             "? AND r.employee_id = ? AND r.status = 'approved' AND t.is_paid = 0 AND r.start_date <= ? AND "
             "r.end_date >= ?",
             {pid, employeeId, iso(end), iso(start)})) {
        const QJsonObject r = v.toObject();
        const QDate from = dateOf(r.value("start_date")), to = dateOf(r.value("end_date"));
        const int all = leave_rules::workingDays(from, to, schedule);
        const int inside = leave_rules::workingDays(std::max(from, start), std::min(to, end), schedule);
        if (all <= 0) continue;
        // A request over two periods is shared by its working days in each.
        total += divideHalfUp(__int128(r.value("days_hundredths").toInteger()) * inside, all);
    }
    return total;
}

int accrue(qint64 pid) {
    const int employees =
        int(sql::scalar(
                "SELECT COUNT(*) FROM employees WHERE portfolio_id = ? AND status IN ('active', 'on_leave')",
                {pid})
                .toLongLong());
    const QString today = iso(QDate::currentDate());
    sql::Transaction tx;
    if (sql::one("SELECT portfolio_id FROM leave_accruals WHERE portfolio_id = ?", {pid}))
        sql::run("UPDATE leave_accruals SET accrued_on = ?, employees = ? WHERE portfolio_id = ?",
                 {today, employees, pid});
    else
        sql::run("INSERT INTO leave_accruals (portfolio_id, accrued_on, employees) VALUES (?, ?, ?)",
                 {pid, today, employees});
    tx.commit();
    return employees;
}
} // namespace leave_records
