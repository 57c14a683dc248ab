#include "PayTypeRules.h"

#include "Money.h"

#include <cmath>

namespace pay_type_rules {

const QList<Family>& families() {
    static const QList<Family> all = {
        {"deductions", "Deductions", "Deduction", "Deduction Type", "deduction type",
         "No deduction types found", false},
        {"allowances", "Allowances", "Allowance", "Allowance Type", "allowance type",
         "No allowance types found", false},
        {"employer-contributions", "Employer", "Employer Contribution", "Employer Contribution Type",
         "employer contribution type", "No employer contribution types found", true},
    };
    return all;
}

const Family& family(const QString& path) {
    for (const Family& f : families())
        if (f.path == path) return f;
    return families().first();
}

QString normalType(const QJsonValue& type, bool configurationScreen) {
    const QString t = type.toString();
    if (configurationScreen) return t == "fixed" ? "fixed" : "percent";
    return t == "percent" ? "percent" : "fixed";
}

QString normalBasis(const QJsonValue& basis, bool wider) {
    const QString b = basis.toString();
    if (b == "gross" || b == "gross_salary" || b == "net_salary") return "gross";
    if (wider && (b == "allowances" || b == "commissions" || b == "all")) return b;
    return "basic";
}

QString basisLabel(const QString& basis, bool inForm) {
    if (basis == "basic") return inForm ? "Basic Salary" : "Basic";
    if (basis == "gross") return inForm ? "Gross Salary" : "Gross";
    if (basis == "allowances") return "Allowances";
    if (basis == "commissions") return "Commissions";
    if (basis == "all") return "All Earnings";
    return QString(basis).replace('_', ' ');
}

QString valueText(const QJsonValue& value, const QString& type, bool asMoney) {
    const double n = value.isDouble() ? value.toDouble() : number(value.toString()).value_or(0);
    if (type == "percent") return QString::number(n, 'g', 10) + "%";
    if (!asMoney) return QString::number(n, 'g', 12);
    return Money::fromJsonOrZero(QJsonValue(n)).display();
}

bool isActive(const QJsonObject& r) {
    const QJsonValue v = r.value("is_active");
    if (v.isUndefined() || v.isNull()) return true;
    return v.isBool() ? v.toBool() : v.toInt() != 0;
}

std::optional<double> number(const QString& text) {
    QString t = text.trimmed();
    t.remove(' ').remove(QChar(0xA0)).remove("R");
    if (t.count(',') == 1 && !t.contains('.')) t.replace(',', '.');
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok || !std::isfinite(n)) return std::nullopt;
    return n;
}

QString typeProblem(const QString& name, const QString& type, const QString& value) {
    if (name.trimmed().isEmpty()) return "Name required";
    const double n = value.trimmed().isEmpty() ? 0 : number(value).value_or(-1);
    if (n < 0) return "Value must be 0 or greater";
    if (type == "percent" && n > 100) return "Percent must be between 0 and 100";
    return {};
}

QJsonObject typeBody(const QString& name, const QString& description, const QString& type,
                     const QString& value, const QString& basis, bool active) {
    return {{"name", name.trimmed()}, {"description", description.trimmed()},
            {"type", type},           {"value", number(value).value_or(0)},
            {"basis", basis},         {"is_active", active}};
}

QJsonObject leaveBody(const QJsonObject& v, const QJsonObject& loaded) {
    const auto num = [&](const char* f) { return number(v.value(f).toVariant().toString()).value_or(0); };
    const QString method = v.value("accrual_method").toString();
    return {{"name", v.value("name").toString().trimmed()},
            {"code", v.value("code").toString().trimmed()},
            {"description", v.value("description").toString().trimmed()},
            {"days_per_year", num("days_per_year")},
            {"carry_over_limit", num("carry_over_limit")},
            {"accrual_rate", num("accrual_rate")},
            {"default_allocation", loaded.value("default_allocation").toDouble()},
            {"carry_forward_limit", loaded.value("carry_forward_limit").toDouble()},
            {"accrual_method", method.isEmpty() ? "annual" : method},
            {"is_active", v.value("is_active").toBool(true)},
            {"require_approval", v.value("require_approval").toBool(true)}};
}

} // namespace pay_type_rules
