#include "AnalyticsRules.h"

#include "service/Reply.h"

#include <QtMath>
#include <algorithm>

namespace analytics_rules {
QJsonObject payloadOf(const Reply& r) {
    if (r.raw.value("data").isObject()) return r.raw.value("data").toObject();
    if (r.raw.value("message").isObject()) return r.raw.value("message").toObject();
    return r.raw;
}

double number(const QJsonValue& v) {
    double d = 0;
    if (v.isDouble()) {
        d = v.toDouble();
    } else if (v.isString()) {
        bool ok = false;
        d = v.toString().trimmed().toDouble(&ok);
        if (!ok) d = 0;
    }
    return qIsFinite(d) ? d : 0;
}

QJsonValue pick(const QJsonObject& o, const QStringList& keys) {
    for (const QString& k : keys)
        if (o.contains(k) && !o.value(k).isNull()) return o.value(k);
    return {};
}

QJsonArray listOf(const QJsonObject& payload, const QStringList& keys) {
    for (const QString& k : keys)
        if (payload.value(k).isArray()) return payload.value(k).toArray();
    return {};
}

QJsonArray top(const QJsonArray& rows, const std::function<double(const QJsonObject&)>& by, int most) {
    QList<QJsonObject> list;
    for (const QJsonValue& v : rows)
        list << v.toObject();
    std::stable_sort(list.begin(), list.end(),
                     [&by](const QJsonObject& a, const QJsonObject& b) { return by(a) > by(b); });
    QJsonArray out;
    for (int i = 0; i < qMin<qsizetype>(most, list.size()); ++i)
        out.append(list.at(i));
    return out;
}

QString deductionLoad(double gross, double deductions) {
    if (gross <= 0) return "0%";
    return QString::number(qRound64(deductions / gross * 100)) + "%";
}

QString words(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : QString(text).replace('_', ' ');
}

QString runName(const QJsonObject& run, int position) {
    for (const char* key : {"name", "run_name"})
        if (const QString n = run.value(key).toString(); !n.isEmpty()) return n;
    const QJsonValue id = pick(run, {"id", "run_id"});
    return "Run " + (id.isUndefined() || id.isNull() ? QString::number(position) : id.toVariant().toString());
}
} // namespace analytics_rules
