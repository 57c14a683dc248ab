#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// How payroll types are worded, normalised, shown and saved; free of widgets.
namespace pay_type_rules {

// One money family as the screens word it.
struct Family {
    QString path;     // "deductions", "allowances", "employer-contributions"
    QString tab;      // "Deductions"
    QString noun;     // "Deduction" (the "New …" button)
    QString typeNoun; // "Deduction Type" (the sheet's title)
    QString lower;    // "deduction type" (the texts)
    QString empty;    // "No deduction types found"
    bool widerBases;  // employer contributions add allowances, commissions, all
};
const QList<Family>& families();
const Family& family(const QString& path);

// "fixed" or "percent": on the configuration screen anything but fixed counts as percent, elsewhere
// anything but percent counts as fixed.
QString normalType(const QJsonValue& type, bool configurationScreen);
// "gross" for gross, gross_salary and net_salary; the wider bases as received; else "basic".
QString normalBasis(const QJsonValue& basis, bool wider);
QString basisLabel(const QString& basis, bool inForm); // "Basic Salary" in forms, "Basic" in tables
// "5%" for percent, the amount in rand (or the plain number on the configuration screen) for fixed.
QString valueText(const QJsonValue& value, const QString& type, bool asMoney);
bool isActive(const QJsonObject& record); // true, 1 or missing

// The configuration screen's checks of a money type: "" when fine.
QString typeProblem(const QString& name, const QString& type, const QString& value);
// The body it sends: name, description, type, value (0 when empty or unreadable), basis, is_active.
QJsonObject typeBody(const QString& name, const QString& description, const QString& type,
                     const QString& value, const QString& basis, bool active);
// A number as people type it ("7,5", "1 250,50"); nothing when unreadable.
std::optional<double> number(const QString& text);

// A leave type's body: names and texts, the day figures (0 when empty), the loaded
// default_allocation and carry_forward_limit kept, accrual_method default annual.
QJsonObject leaveBody(const QJsonObject& values, const QJsonObject& loaded);
} // namespace pay_type_rules
