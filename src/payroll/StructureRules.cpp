#include "StructureRules.h"

#include "Money.h"

#include <cmath>

namespace structure_rules {

QJsonArray items(const QJsonObject& reply) {
    QJsonValue holder = reply.value("data");
    if (!holder.isObject() && !holder.isArray()) holder = reply.value("message");
    if (!holder.isObject() && !holder.isArray()) holder = reply;
    if (holder.isArray()) return holder.toArray();
    const QJsonValue list = holder.toObject().value("items");
    return list.isArray() ? list.toArray() : QJsonArray{};
}

qint64 createdId(const QJsonObject& reply) {
    QJsonObject o = reply.value("data").isObject()      ? reply.value("data").toObject()
                    : reply.value("message").isObject() ? reply.value("message").toObject()
                                                        : reply;
    if (o.value("data").isObject()) o = o.value("data").toObject();
    return o.value("id").toInteger();
}

bool isActive(const QJsonObject& r) {
    const QJsonValue v = r.value("is_active");
    if (v.isUndefined() || v.isNull()) return true;
    return v.isBool() ? v.toBool() : v.toInt() != 0;
}

QString departmentName(const QJsonObject& t) {
    if (const QString n = t.value("department_name").toString(); !n.isEmpty()) return n;
    if (t.value("department").isObject()) return t.value("department").toObject().value("name").toString();
    return t.value("department").toString();
}

QString departmentLabel(const QJsonObject& d) {
    const QString code = d.value("code").toString();
    return d.value("name").toString() + (code.isEmpty() ? QString() : " (" + code + ")");
}

QString titleLabel(const QJsonObject& t) {
    const QString level = t.value("level_name").toString();
    return t.value("title").toString() + (level.isEmpty() ? QString() : " • " + level);
}

QString band(const QJsonObject& r) {
    QStringList parts;
    int missing = 0;
    for (const char* f : {"salary_min", "salary_mid", "salary_max"}) {
        const auto m = Money::fromJson(r.value(f));
        if (!m || r.value(f).isNull()) ++missing;
        parts << (m && !r.value(f).isNull() ? m->display() : QStringLiteral("—"));
    }
    return missing == 3 ? QStringLiteral("—") : parts.join(" / ");
}

QString unconfiguredLabel(const QJsonValue& entry, const QString& field) {
    if (entry.isString()) return entry.toString();
    if (entry.isDouble()) return QString::number(entry.toDouble(), 'g', 15);
    const QJsonObject o = entry.toObject();
    QString label = o.value(field).toString();
    for (const char* f : {"name", "title", "code"})
        if (label.isEmpty()) label = o.value(f).toString();
    if (label.isEmpty()) label = "Unconfigured " + field;
    QStringList figures;
    const QJsonValue count = o.value("employee_count"), average = o.value("current_average_salary");
    if (count.isDouble() && std::isfinite(count.toDouble()))
        figures
            << QStringLiteral("%1 %2").arg(count.toInt()).arg(count.toInt() == 1 ? "employee" : "employees");
    if (average.isDouble() && std::isfinite(average.toDouble()))
        figures << "avg " + Money::fromJsonOrZero(average).display();
    return figures.isEmpty() ? label : label + " (" + figures.join(" • ") + ")";
}

QString nameWithNotes(const QString& name, const QJsonObject& r) {
    const QString code = r.value("code").toString();
    const QString description = r.value("description").toString();
    return name + '\n' + (code.isEmpty() ? QStringLiteral("No code") : code) +
           (description.isEmpty() ? QString() : "  ·  " + description);
}

} // namespace structure_rules
