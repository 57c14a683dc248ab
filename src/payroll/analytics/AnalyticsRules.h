#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

struct Reply;

// How the payroll analytics screen reads the service's figures: only ranks, picks and formats.
namespace analytics_rules {
// The envelope's data, else its message, else the envelope.
QJsonObject payloadOf(const Reply& r);
// A number or numeric text; anything not a finite number is 0.
double number(const QJsonValue& v);
// The first of the members present (not null).
QJsonValue pick(const QJsonObject& o, const QStringList& keys);
// The first member that is a list among the keys.
QJsonArray listOf(const QJsonObject& payload, const QStringList& keys);
// The rows ranked by `by`, largest first (ties keep their order), the first `most`.
QJsonArray top(const QJsonArray& rows, const std::function<double(const QJsonObject&)>& by, int most = 6);
// round(deductions ÷ gross × 100) "%", "0%" when gross is not above 0.
QString deductionLoad(double gross, double deductions);
// Underscores as spaces; "—" when empty.
QString words(const QString& text);
// A run's name: name, else run_name, else "Run {id}" (id, else run_id, else its place from 1).
QString runName(const QJsonObject& run, int position);
} // namespace analytics_rules
