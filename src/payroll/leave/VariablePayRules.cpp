#include "VariablePayRules.h"

#include "payroll/EmployeeRules.h"

namespace variable_pay_rules {
namespace {
bool truthy(const QJsonValue& v) {
    return v.isBool()     ? v.toBool()
           : v.isDouble() ? v.toDouble() == 1
                          : v.toString() == "1" || v.toString() == "true";
}
Decimal decimalOf(const QJsonValue& v) {
    if (v.isDouble()) return Decimal::parse(QString::number(v.toDouble(), 'f', 4)).value_or(Decimal{});
    return Decimal::parse(v.toString()).value_or(Decimal{});
}
} // namespace

bool isApproved(const QJsonObject& e) {
    return truthy(e.value("approved")) || e.value("status").toString().trimmed().toLower() == "approved";
}
bool isLocked(const QJsonObject& e) {
    const QJsonValue run = e.value("payroll_run_id");
    return !run.isNull() && !run.isUndefined() && run.toVariant().toString() != "";
}
bool isSelectable(const QJsonObject& e) {
    return !isApproved(e) && !isLocked(e);
}
QString statusText(const QJsonObject& e) {
    return isLocked(e) ? "Processed" : isApproved(e) ? "Approved" : "Pending";
}
QString entryDate(const QJsonObject& e) {
    const QString d = e.value("date").toString();
    return (d.isEmpty() ? e.value("entry_date").toString() : d).left(10);
}
bool isFixedRate(const QJsonObject& e) {
    return e.value("rate_mode").toString() == "fixed";
}
QString rateText(const QJsonObject& e, const QString& currency) {
    const Decimal rate = decimalOf(e.value("rate_value"));
    if (isFixedRate(e))
        return e.value("rate_value").isNull()
                   ? QStringLiteral("—")
                   : Money::fromJsonOrZero(e.value("rate_value")).display(currency);
    return QString::number(rate.toDouble(), 'f', 2) + "x";
}
Money overtimeValue(const QJsonObject& e, Money salary) {
    const Decimal hours = decimalOf(e.value("hours")), rate = decimalOf(e.value("rate_value"));
    if (isFixedRate(e)) {
        const auto perHour = Money::fromCents(100).times(rate.units, rate.decimals);
        return perHour ? perHour->times(hours.units, hours.decimals).value_or(Money{}) : Money{};
    }
    // salary × hours × multiplier ÷ 160, kept exact until the one rounding (half-up).
    __int128 scale = 160;
    for (int i = 0; i < hours.decimals + rate.decimals; ++i)
        scale *= 10;
    const __int128 n = __int128(std::max<qint64>(0, salary.cents())) * hours.units * rate.units;
    if (n <= 0) return {};
    return Money::fromCents(qint64((2 * n + scale) / (2 * scale)));
}

Counts countsOf(const QJsonArray& entries) {
    Counts c;
    for (const QJsonValue& v : entries) {
        const QJsonObject e = v.toObject();
        ++c.total;
        if (isLocked(e))
            ++c.locked;
        else if (isApproved(e))
            ++c.approved;
        else
            ++c.pending;
    }
    return c;
}

bool isActiveEmployee(const QJsonObject& e) {
    const QString s = e.value("status").toString("active").trimmed().toLower();
    return !QStringList{"inactive", "terminated", "archived", "deleted"}.contains(s);
}
QString employeeName(const QJsonObject& e) {
    const QString name = employee_rules::fullName(e).trimmed();
    if (!name.isEmpty()) return name;
    const QString code = e.value("employee_id").toVariant().toString();
    if (!code.isEmpty()) return code;
    const QString id = e.value("id").toVariant().toString();
    return id.isEmpty() ? QStringLiteral("Employee") : id;
}

QString bulkOutcome(const QString& kind, int sent, int failed) {
    if (failed > 0)
        return QStringLiteral("%1 %2 failed during bulk approval")
            .arg(failed)
            .arg(sent == 1 ? "item" : "items");
    const bool one = sent == 1;
    const QString what = kind == "overtime" ? (one ? "overtime entry was" : "overtime entries were")
                                            : (one ? "commission entry was" : "commission entries were");
    return QStringLiteral("%1 %2 approved successfully").arg(sent).arg(what);
}

QString heading(const QString& kind) {
    return kind == "overtime" ? "Overtime Management" : "Commissions Management";
}
} // namespace variable_pay_rules
