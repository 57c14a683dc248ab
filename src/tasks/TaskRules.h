#pragma once
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the task screens decide without the service: the screen's statuses and the service's, a
// task normalised for showing, the filters, due labels, the progress a move brings, initials and
// avatar colours, and the view preferences.
namespace task_rules {
// (screen value, label) in the board's order.
const QList<QPair<QString, QString>>& statuses();
QString statusLabel(const QString& screenStatus);
QString statusTone(const QString& screenStatus);
// "in_review" → "review", "on_hold" → "cancelled"; other values pass unchanged.
QString toService(const QString& screenStatus);
QString fromService(const QString& serviceStatus);
QString priorityLabel(const QString& priority);
QString priorityTone(const QString& priority);

// A task as the screen holds it: the service's record with `screen_status`, `assignee_text`,
// `project_label`, `progress`, `is_subtask`, `subtask_count` and normalised `subtasks` added.
QJsonObject normalised(const QJsonObject& task, const QJsonObject& parent = {});

struct Filter {
    QString search, status, priority, project; // "" for all
    bool mine = false, showSubtasks = false;
    qint64 userId = 0;
    QString userName; // lower case
};
bool matches(const QJsonObject& task, const Filter& filter);
// The tree filtered (a parent stays while any subtask matches) and flattened in order; subtasks
// are rows of their own only with showSubtasks.
QJsonArray visibleRows(const QJsonArray& tasks, const Filter& filter);

// "Today", "Tomorrow", "Yesterday", "In {n} days", "{n} days ago", "Overdue {n}d", else the date
// month first with the year; "No date" without one.
QString relativeDue(const QString& dueDate, const QDate& today = QDate::currentDate());
// "No date", "Mar 15", or "Mar 15, 2026" in another year.
QString shortDue(const QString& dueDate, const QDate& today = QDate::currentDate());
bool isOverdue(const QJsonObject& task, const QDate& today = QDate::currentDate());

// The progress a drop onto `toStatus` leaves: To Do 0, In Progress 25 when at 0, In Review at
// least 75, Completed 100, On Hold unchanged.
int progressAfterDrop(const QString& toStatus, int progress);
// The progress a menu action leaves: Start at least 25, Review at least 75, Complete 100.
int progressAfterMenu(const QString& toStatus, int progress);

QString initials(const QString& name); // "UN" for none
int avatarColour(const QString& name); // 0 to 7

// The time tracker's elapsed seconds and what saving adds to a task's hours (two decimals).
qint64 elapsed(qint64 baseElapsed, qint64 startedAtMs, qint64 nowMs);
double hoursAfterSaving(double actualHours, qint64 seconds);
} // namespace task_rules
