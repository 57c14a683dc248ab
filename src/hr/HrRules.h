#pragma once
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// What the HR document screens show of a document: its type's label, its status, its employee.
namespace hr_rules {
// The document types, key and label, in the order they are offered.
const QList<QPair<QString, QString>>& documentTypes();
// The label of a type key; a key without one with underscores as spaces, each word capitalised.
QString typeLabel(const QString& key);
// The status as given; when absent "acknowledged" once acknowledged, else "draft".
QString status(const QJsonObject& document);
// First and last name, else the employee's id, else its number.
QString employeeName(const QJsonObject& document);
// "Placeholders not filled: [Incident Date], [Reason]" for the document's unknown placeholders, or "".
QString unfilledText(const QJsonObject& document);
} // namespace hr_rules
