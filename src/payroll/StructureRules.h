#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// How payroll departments and job titles are read and shown; free of widgets.
namespace structure_rules {
// The list of a reply: `items` of data, else of message, else of the reply, or that value
// itself when it is an array.
QJsonArray items(const QJsonObject& reply);
// A record's id from a create reply: data, else message, else the reply, and within it `data`.
qint64 createdId(const QJsonObject& reply);
bool isActive(const QJsonObject& record); // true, 1 or missing
QString departmentName(const QJsonObject& title);
// "Finance (FIN)"; "Analyst • Senior"
QString departmentLabel(const QJsonObject& department);
QString titleLabel(const QJsonObject& title);
// The list's name cell: the name, and under it the code (else "No code") and the description.
QString nameWithNotes(const QString& name, const QJsonObject& record);
// "Minimum / Middle / Maximum" in rand, "—" for each missing, one "—" when all are.
QString band(const QJsonObject& record);
// An unconfigured entry's label, with its figures in brackets.
QString unconfiguredLabel(const QJsonValue& entry, const QString& field);
} // namespace structure_rules
