#include "PayrollSettingsRecords.h"

#include "AutoRun.h"
#include "SchedulerClock.h"
#include "core/Clock.h"
#include "http/Validation.h"
#include "payroll/EmployeeRules.h"
#include "storage/Database.h"

#include <limits>

namespace payroll_settings {
namespace {
const QStringList kActorRoles{"owner", "admin", "administrator"};

std::optional<int> optionalInt(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    return int(v.toInteger());
}

// The employer's references as SARS issues them (the PAYE number's nine digits after 7, U or L).
struct Reference {
    const char* field;
    bool (*valid)(const QString&);
    const char* refusal;
};
bool isSdlReference(const QString& text) {
    return text.size() == 10 && text.at(0) == 'L' && employee_rules::isPayeReference('7' + text.mid(1));
}
const Reference kReferences[] = {
    {"paye_reference", employee_rules::isPayeReference,
     "A PAYE reference number is 7 and nine digits, the last a check digit."},
    {"uif_reference", employee_rules::isUifReference,
     "A UIF reference number is U and the nine digits of the PAYE number, or as 1234567/8."},
    {"sdl_reference", isSdlReference, "An SDL reference number is L and the nine digits of the PAYE number."},
};
} // namespace

Stored stored(qint64 portfolioId) {
    Stored s;
    const auto row = sql::one("SELECT * FROM payroll_settings WHERE portfolio_id = ?", {portfolioId});
    if (!row) return s;
    s.autoRun = row->value("auto_run_enabled").toInteger() != 0;
    s.day = optionalInt(row->value("auto_run_day"));
    s.actorUserId = row->value("auto_run_user_id").toInteger();
    s.approve = row->value("auto_run_approve").toInteger() != 0;
    if (const QString on = row->value("auto_run_enabled_on").toString(); !on.isEmpty())
        s.enabledOn = QDate::fromString(on, Qt::ISODate);
    s.payDay = optionalInt(row->value("pay_day"));
    s.payeReference = row->value("paye_reference").toString();
    s.uifReference = row->value("uif_reference").toString();
    s.sdlReference = row->value("sdl_reference").toString();
    return s;
}

QJsonObject actor(qint64 portfolioId, qint64 userId) {
    const qint64 owner =
        sql::scalar("SELECT owner_id FROM portfolios WHERE id = ?", {portfolioId}).toLongLong();
    const auto row = sql::one("SELECT u.id, u.first_name, u.last_name, u.email, u.global_role, m.role "
                              "FROM portfolio_members m JOIN users u ON u.id = m.user_id "
                              "WHERE m.portfolio_id = ? AND m.user_id = ?",
                              {portfolioId, userId ? userId : owner});
    if (!row || !kActorRoles.contains(row->value("role").toString())) return {};
    const QString name =
        (row->value("first_name").toString() + ' ' + row->value("last_name").toString()).trimmed();
    return {{"id", row->value("id")},
            {"full_name", name},
            {"email", row->value("email")},
            {"is_default_owner", userId == 0},
            {"portfolio_role", row->value("role")},
            {"role", row->value("role")}};
}

QJsonObject read(qint64 portfolioId) {
    const Stored s = stored(portfolioId);
    const auto next = payroll_auto_run::nextRunDate(
        portfolioId, scheduler_clock::today(portfolioId, scheduler_clock::now()));
    const QJsonObject resolved = actor(portfolioId, s.actorUserId);
    return {{"payroll_auto_run_enabled", s.autoRun},
            {"payroll_auto_run_day_of_month", s.day ? QJsonValue(*s.day) : QJsonValue()},
            {"payroll_auto_run_user_id", s.actorUserId ? QJsonValue(s.actorUserId) : QJsonValue()},
            {"payroll_auto_run_approve", s.approve},
            {"payroll_auto_run_actor", resolved.isEmpty() ? QJsonValue() : QJsonValue(resolved)},
            {"payroll_auto_run_next_run_date", next ? QJsonValue(next->toString(Qt::ISODate)) : QJsonValue()},
            {"payroll_pay_day", s.payDay ? QJsonValue(*s.payDay) : QJsonValue()},
            {"paye_reference", s.payeReference},
            {"uif_reference", s.uifReference},
            {"sdl_reference", s.sdlReference}};
}

void update(qint64 portfolioId, const QJsonObject& body) {
    Stored s = stored(portfolioId);
    const bool wasOn = s.autoRun;
    Validation v(body);
    if (v.has("payroll_auto_run_enabled")) {
        const auto on = v.boolean("payroll_auto_run_enabled");
        if (!on)
            v.reject("payroll_auto_run_enabled", "The payroll_auto_run_enabled field must be true or false.");
        s.autoRun = on.value_or(s.autoRun);
    }
    if (body.contains("payroll_auto_run_day_of_month"))
        s.day = v.has("payroll_auto_run_day_of_month")
                    ? std::optional<int>(v.integer("payroll_auto_run_day_of_month", 1, 31).value_or(0))
                    : std::nullopt;
    if (s.day == 0) s.day.reset(); // refused above; the 422 follows
    if (s.autoRun && !s.day && !v.hasErrors())
        v.reject("payroll_auto_run_day_of_month", "Day of month is required when auto payroll is enabled.");
    if (body.contains("payroll_auto_run_user_id")) {
        s.actorUserId =
            v.has("payroll_auto_run_user_id")
                ? v.integer("payroll_auto_run_user_id", 1, std::numeric_limits<qint64>::max()).value_or(0)
                : 0;
        if (v.has("payroll_auto_run_user_id") && actor(portfolioId, s.actorUserId).isEmpty())
            v.reject("payroll_auto_run_user_id", "Choose an owner or administrator of this portfolio.");
    }
    if (v.has("payroll_auto_run_approve"))
        s.approve = v.boolean("payroll_auto_run_approve").value_or(s.approve);
    if (body.contains("payroll_pay_day"))
        s.payDay = v.has("payroll_pay_day") ? v.integer("payroll_pay_day", 1, 31) : std::nullopt;
    for (const Reference& r : kReferences) {
        if (!body.contains(r.field)) continue;
        const QString value = v.text(r.field).remove(' ').toUpper();
        if (!value.isEmpty() && !r.valid(value)) v.reject(r.field, r.refusal);
        QString& target = QString(r.field) == "paye_reference"  ? s.payeReference
                          : QString(r.field) == "uif_reference" ? s.uifReference
                                                                : s.sdlReference;
        target = value;
    }
    v.check();
    // A schedule counts from the day it was turned on: days that passed before are not made up.
    if (s.autoRun && !wasOn) s.enabledOn = scheduler_clock::today(portfolioId, scheduler_clock::now());
    const QString now = clock_text::now();
    sql::Transaction tx;
    sql::run("DELETE FROM payroll_settings WHERE portfolio_id = ?", {portfolioId});
    sql::run("INSERT INTO payroll_settings (portfolio_id, auto_run_enabled, auto_run_day, auto_run_user_id, "
             "auto_run_approve, auto_run_enabled_on, pay_day, paye_reference, uif_reference, sdl_reference, "
             "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {portfolioId, s.autoRun ? 1 : 0, s.day ? QVariant(*s.day) : QVariant(),
              s.actorUserId ? QVariant(s.actorUserId) : QVariant(), s.approve ? 1 : 0,
              s.enabledOn ? QVariant(s.enabledOn->toString(Qt::ISODate)) : QVariant(),
              s.payDay ? QVariant(*s.payDay) : QVariant(), s.payeReference, s.uifReference, s.sdlReference,
              now});
    tx.commit();
}
} // namespace payroll_settings
