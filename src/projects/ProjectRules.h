#pragma once
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the project screens decide without the service: labels and tones of statuses and
// priorities, the overdue rule, which tab a project falls under, dates as the screens write them,
// the bodies sent and the deadline reminder.
namespace project_rules {
// (value, label): "active" "Active", …, in the order the create dialog offers them.
const QList<QPair<QString, QString>>& statuses();
const QList<QPair<QString, QString>>& priorities();
QString statusLabel(const QString& status); // "on_hold" → "On Hold"
QString statusTone(const QString& status);  // badge tone: "info", "warn", "good", "alarm"
QString priorityLabel(const QString& priority);
QString priorityTone(const QString& priority);
// The status as a badge writes it: the first underscore a space, the first letter upper case.
QString badgeText(const QString& status);
// A missing status counts as active.
QString effectiveStatus(const QJsonObject& project);
// Has a deadline, is not completed, and the deadline lies before `now`.
bool isOverdue(const QJsonObject& project, const QDateTime& now = QDateTime::currentDateTime());
// The tabs, in order: (value, label); "overdue" takes overdue projects of any status.
const QList<QPair<QString, QString>>& tabs();
bool inTab(const QJsonObject& project, const QString& tab,
           const QDateTime& now = QDateTime::currentDateTime());
// "Mar 15, 2025", or "Not set".
QString monthFirst(const QString& date);
// Whether the typed confirmation reads "cancel" (trimmed, any case).
bool confirmsCancel(const QString& typed);
// "{n} project{s} • {completed} completed".
QString subtitle(int total, int completed);
// The body of a create or edit form: client and manager as integers or null, budget a decimal
// (0 when empty), the other fields as entered.
QJsonObject body(const QJsonObject& form);
// The calendar reminder for a deadline: 09:00 to 10:00 local time on the day, as UTC times.
QJsonObject deadlineReminder(const QJsonObject& project, qint64 userId, qint64 portfolioId);
// A client as the create dialog lists it: "{company} — {first} {last}", or the name alone.
QString clientLabel(const QJsonObject& client);
// Whether a client matches the create dialog's search (first and last name, company, e-mail).
bool clientMatches(const QJsonObject& client, const QString& search);
// An employee's name ("name", else first and last name).
QString employeeName(const QJsonObject& employee);
} // namespace project_rules
