#include "HrRules.h"

#include <QJsonArray>
#include <QStringList>

namespace hr_rules {

const QList<QPair<QString, QString>>& documentTypes() {
    static const QList<QPair<QString, QString>> types{
        {"employment_letter", "Employment Letter"},
        {"reference_letter", "Reference Letter"},
        {"contract", "Employment Contract"},
        {"termination_letter", "Termination Letter"},
        {"promotion_letter", "Promotion Letter"},
        {"warning_letter", "Warning Letter"},
        {"salary_slip", "Salary Slip"},
        {"certificate", "Certificate"},
        {"offer_letter", "Offer Letter"},
        {"resignation_acceptance", "Resignation Acceptance"},
        {"probation_completion", "Probation Completion"},
    };
    return types;
}

QString typeLabel(const QString& key) {
    for (const auto& [k, label] : documentTypes())
        if (k == key) return label;
    QStringList words = QString(key).replace('_', ' ').split(' ', Qt::SkipEmptyParts);
    for (QString& w : words)
        w[0] = w[0].toUpper();
    return words.join(' ');
}

QString status(const QJsonObject& d) {
    const QString given = d.value("status").toString();
    if (!given.isEmpty()) return given;
    return d.value("acknowledged_at").toString().isEmpty() ? "draft" : "acknowledged";
}

QString employeeName(const QJsonObject& d) {
    const QString name = (d.value("first_name").toString() + " " + d.value("last_name").toString()).trimmed();
    if (!name.isEmpty()) return name;
    const QString id = d.value("employee_id").toVariant().toString();
    return id.isEmpty() ? d.value("employee_number").toString() : id;
}

QString unfilledText(const QJsonObject& d) {
    QStringList names;
    for (const QJsonValue& v : d.value("unknown_placeholders").toArray())
        names << "[" + v.toString() + "]";
    return names.isEmpty() ? QString() : "Placeholders not filled: " + names.join(", ");
}

} // namespace hr_rules
