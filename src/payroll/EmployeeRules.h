#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// How employees are keyed, named, shown and saved; free of widgets.
namespace employee_rules {
using Choices = QList<QPair<QString, QString>>; // value, label

// The key of sub-resource paths: the code when set, else the id, else `fallback`.
QString key(const QJsonObject& employee, const QString& fallback = {});
// The picker's key: employee_id, else employee_number, else id, as text.
QString pickerKey(const QJsonObject& employee);
QString fullName(const QJsonObject& employee);
// First letters of first and last name, upper-cased; "UN" when both are empty.
QString initials(const QJsonObject& employee);
// The stored photo path: profile_image_url, profile_image, avatar_url, also under `user`.
QString photoPath(const QJsonObject& employee);

QString statusLabel(const QString& status);      // "On Leave"; the raw text for others
QString statusTone(const QString& status);       // good, warn, muted, alarm; muted for others
QString titleCase(const QString& vocabularyKey); // "part_time" → "Part Time"
// "2 Jan 2027" from start_date, else hire_date, else employment_date; "—" when none; the text
// as stored when unreadable.
QString hireDate(const QJsonObject& employee);
// "2 January 2027"; "N/A" when absent or unreadable.
QString longDate(const QString& text);
// An amount in rand; "N/A" when blank or unreadable.
QString money(const QJsonValue& value);
// The search and status filters of the list.
bool matches(const QJsonObject& employee, const QString& search, const QStringList& statuses);
// Detail values win over the row they are merged on.
QJsonObject merged(const QJsonObject& row, const QJsonObject& detail);

// The vocabularies of the forms.
const Choices& statuses(bool withTerminated);
const Choices& employmentTypes(bool withPartTime);
const Choices& vocabulary(const QString& field); // uif_status, pay_frequency, salary_type, …

// The fields held as text by the forms, in the order the saving rule treats them.
const QStringList& requiredTexts();
const QStringList& optionalTexts();
const QStringList& optionalNumbers();
// Whether a number is shown masked ("•••• 3456"): a reader without the right to see it whole.
bool isMasked(const QString& text);
// The body a form's text values make (the saving rule): required texts trimmed, blank optional
// texts, masked numbers and blank numbers left out, the start date as hire_date and start_date,
// contract_start_date falling back on it, salary a number, sdl_applicable a boolean; the configuration ids
// when given.
QJsonObject body(const QJsonObject& values, qint64 departmentId = 0, qint64 jobTitleId = 0);
// The add forms' checks, in order; "" when fine. `firstStep` runs only the first five.
QString addProblem(const QJsonObject& values, bool firstStep);
// The edit wizard's check of one step (1 to 4); "" when fine.
QString editProblem(const QJsonObject& values, int step);
// The form's values from a stored employee, each missing one its default.
QJsonObject formValues(const QJsonObject& employee);
QJsonObject formDefaults();
} // namespace employee_rules
