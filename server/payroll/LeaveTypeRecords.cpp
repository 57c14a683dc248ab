#include "LeaveTypeRecords.h"

#include "RowWrite.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/Validation.h"
#include "payroll/leave/LeaveRules.h"
#include "storage/Database.h"

namespace leave_type_records {
namespace {
const QStringList kDays = {"days_per_year", "accrual_rate", "carry_over_limit"};
QString column(const QString& field) {
    return field == "days_per_year"  ? "days_per_cycle_hundredths"
           : field == "accrual_rate" ? "accrual_rate_hundredths"
                                     : "carry_over_limit_hundredths";
}

QJsonObject shaped(QJsonObject r) {
    for (const QString& f : kDays)
        r.insert(f, r.take(column(f)).toInteger() / 100.0);
    r.insert("default_allocation", r.value("days_per_year"));
    r.insert("carry_forward_limit", r.value("carry_over_limit"));
    for (const char* f : {"is_paid", "require_approval", "is_active", "allow_half_days", "allow_negative"})
        r.insert(f, r.value(f).toInteger() != 0);
    return r;
}
} // namespace

QJsonArray list(qint64 pid, const QString& search) {
    QString where = "portfolio_id = ? AND deleted_at IS NULL";
    QVariantList binds{pid};
    if (!search.isEmpty()) {
        where += " AND (LOWER(name) LIKE ? ESCAPE '\\' OR LOWER(code) LIKE ? ESCAPE '\\')";
        binds << ListQuery::likePattern(search) << ListQuery::likePattern(search);
    }
    QJsonArray out;
    for (const QJsonValue& r :
         sql::all("SELECT * FROM leave_types WHERE " + where + " ORDER BY LOWER(name), id", binds))
        out.append(shaped(r.toObject()));
    return out;
}

QJsonObject type(qint64 pid, qint64 id) {
    const auto r = sql::one(
        "SELECT * FROM leave_types WHERE id = ? AND portfolio_id = ? AND deleted_at IS NULL", {id, pid});
    if (!r) throw HttpError{404, "Leave type not found", {}};
    return shaped(*r);
}

qint64 save(qint64 pid, const QJsonObject& body, qint64 id) {
    const bool creating = id == 0;
    if (!creating) type(pid, id);
    Validation v(body);
    RowWrite row;
    const auto put = [&row](const QString& c, const QVariant& value) { row.put(c, value); };
    const auto sent = [&](const QString& f) { return creating || body.contains(f); };
    if (sent("name")) put("name", v.required("name"));
    if (sent("code")) put("code", v.text("code", 20).toUpper());
    if (sent("description")) put("description", v.text("description", Validation::kLongText));
    for (const QString& f : kDays)
        if (sent(f)) {
            const auto d = v.has(f) && !v.text(f).isEmpty() ? v.decimal(f, 0, 366, 2) : std::nullopt;
            qint64 units = d ? d->units : 0;
            for (int i = d ? d->decimals : 2; i < 2; ++i)
                units *= 10;
            put(column(f), units);
        }
    if (sent("cycle_months")) {
        const auto months = v.has("cycle_months") ? v.integer("cycle_months", 1, 60) : std::nullopt;
        // Sick leave runs over 36 months; other leave over a year.
        put("cycle_months", months ? *months : v.text("code").toUpper() == "SL" ? 36 : 12);
    }
    // The rule the type follows: as sent, else the one its code names (AL, SL, FRL, PL).
    const QString ruleSent = v.oneOf("leave_rule", {"annual", "sick", "family", "parental", "custom"});
    const leave_rules::Rule rule = !ruleSent.isEmpty() ? leave_rules::ruleFrom(ruleSent)
                                   : creating || body.contains("code")
                                       ? leave_rules::ruleForCode(v.text("code"))
                                       : leave_rules::ruleFrom(type(pid, id).value("leave_rule").toString());
    if (sent("leave_rule") || sent("code")) put("leave_rule", leave_rules::ruleText(rule));
    if (sent("accrual_method")) {
        // Annual leave accrues monthly unless the type says up front.
        const QString fallback = rule == leave_rules::Rule::Annual ? "monthly" : "annual";
        const QString m = v.has("accrual_method")
                              ? v.oneOf("accrual_method", {"none", "monthly", "annual", "days_worked"})
                              : fallback;
        put("accrual_method", m.isEmpty() ? fallback : m);
    }
    if (sent("allow_half_days")) put("allow_half_days", v.boolean("allow_half_days").value_or(true) ? 1 : 0);
    if (sent("allow_negative"))
        put("allow_negative",
            v.boolean("allow_negative").value_or(rule == leave_rules::Rule::Parental) ? 1 : 0);
    if (sent("is_paid"))
        put("is_paid", v.boolean("is_paid").value_or(v.text("code").toUpper() != "UNPAID") ? 1 : 0);
    if (sent("require_approval"))
        put("require_approval", v.boolean("require_approval").value_or(true) ? 1 : 0);
    if (sent("is_active")) put("is_active", v.boolean("is_active").value_or(true) ? 1 : 0);
    v.check();
    if (creating) return row.insert("leave_types", pid);
    row.update("leave_types", id, pid);
    return id;
}

void remove(qint64 pid, qint64 id) {
    type(pid, id);
    sql::run("UPDATE leave_types SET deleted_at = ?, is_active = 0 WHERE id = ?", {clock_text::now(), id});
}

} // namespace leave_type_records
