/*
 * Holds the rules of the task screens as plain functions over JSON, strings and dates, with no
 * widgets or service calls. A service record first goes through normalised(), which adds the
 * screen's own keys; matches() and visibleRows() then rely on those keys. Statuses exist in two
 * vocabularies, and toService() and fromService() are the crossing points between them. Dates and
 * clock values come in as arguments, so the same input gives the same answer.
 */
#include "TaskRules.h"

#include <QJsonDocument>
#include <QLocale>

namespace task_rules {

// The list is built on first use and lives until the program ends, so callers may keep the
// reference. Its order is also the order of the status choices in the task workspace.
const QList<QPair<QString, QString>>& statuses() {
    static const QList<QPair<QString, QString>> s{{"todo", "To Do"},
                                                  {"in_progress", "In Progress"},
                                                  {"in_review", "In Review"},
                                                  {"on_hold", "On Hold"},
                                                  {"completed", "Completed"}};
    return s;
}
QString statusLabel(const QString& status) {
    for (const auto& [v, label] : statuses())
        if (v == status) return label;
    // An unknown status is shown as it came instead of as an empty label.
    return status;
}
QString statusTone(const QString& status) {
    if (status == "in_progress") return "info";
    if (status == "in_review") return "warn";
    if (status == "on_hold") return "warn";
    if (status == "completed") return "good";
    return "muted";
}
// The five screen statuses map to five different service values, so fromService() brings each one
// back unchanged.
QString toService(const QString& s) {
    if (s == "in_review") return "review";
    if (s == "on_hold") return "cancelled";
    return s;
}
QString fromService(const QString& s) {
    if (s == "review") return "in_review";
    if (s == "cancelled") return "on_hold";
    return s;
}
QString priorityLabel(const QString& p) {
    if (p.isEmpty()) return "Medium";
    return p.left(1).toUpper() + p.mid(1);
}
QString priorityTone(const QString& p) {
    if (p == "urgent") return "alarm";
    if (p == "high" || p == "medium") return "warn";
    return "info";
}

// Reads from the untouched record t and writes to the copy n, so no step sees a value that an
// earlier one replaced. The parent passed down is itself normalised already, which lets a subtask
// fall back on its names and project.
QJsonObject normalised(const QJsonObject& t, const QJsonObject& parent) {
    QJsonObject n = t;
    // The service's own "status" stays beside the new key, and isOverdue() reads that one.
    n.insert("screen_status", fromService(t.value("status").toString("todo")));
    n.insert("priority",
             t.value("priority").toString().isEmpty() ? QString("medium") : t.value("priority").toString());
    // A collaborators array wins even when it is empty; assignees is used only when collaborators
    // is missing or not an array.
    QJsonArray people = t.value("collaborators").isArray() ? t.value("collaborators").toArray()
                                                           : t.value("assignees").toArray();
    n.insert("collaborators", people);
    QStringList names;
    for (const QJsonValue& p : people)
        names << p.toObject().value("name").toString();
    // The text is the first of these that is not empty: the people's names, the task's own
    // assigned name, the parent's assigned name, "Unassigned".
    QString assignee = names.join(", ");
    if (assignee.isEmpty()) assignee = t.value("assigned_to_name").toString();
    if (assignee.isEmpty()) assignee = parent.value("assigned_to_name").toString();
    n.insert("assignee_text", assignee.isEmpty() ? QString("Unassigned") : assignee);
    QString project = t.value("project_name").toString();
    if (project.isEmpty()) project = parent.value("project_name").toString();
    n.insert("project_label", project.isEmpty() ? QString("No Project") : project);
    if (t.value("project_id").isNull() && !parent.isEmpty())
        n.insert("project_id", parent.value("project_id"));
    n.insert("progress", t.value("completion_percentage").toInt());
    QJsonValue tags = t.value("tags");
    // Tags may arrive as JSON text inside a string, such as ["site","urgent"]. Text that does not
    // parse to an array leaves the task without tags.
    if (tags.isString()) tags = QJsonDocument::fromJson(tags.toString().toUtf8()).array();
    n.insert("tags", tags.toArray());
    if (t.value("parent_task_title").toString().isEmpty() && !parent.isEmpty())
        n.insert("parent_task_title", parent.value("title"));
    if (t.value("parent_task_id").isNull() && !parent.isEmpty())
        n.insert("parent_task_id", parent.value("id"));
    const QJsonArray subtasks = t.value("subtasks").toArray();
    QJsonArray normalisedSubtasks;
    // Passing n, not t, hands the subtasks the project and title worked out above. The recursion
    // ends at tasks without subtasks.
    for (const QJsonValue& s : subtasks)
        normalisedSubtasks.append(normalised(s.toObject(), n));
    n.insert("subtasks", normalisedSubtasks);
    // A count sent by the service is kept even if it differs from the list, which is counted only
    // when no count came.
    n.insert("subtask_count",
             t.contains("subtask_count") ? t.value("subtask_count").toInt() : int(subtasks.size()));
    n.insert("is_subtask",
             t.value("is_subtask").toBool() || !n.value("parent_task_id").isNull() || !parent.isEmpty());
    n.insert("created_by_name", t.value("created_by_name").toString().isEmpty()
                                    ? QString("Unknown")
                                    : t.value("created_by_name").toString());
    return n;
}

// Expects a normalised task. Every filter that is set must pass, while the search text needs to
// occur in just one of the four fields.
bool matches(const QJsonObject& t, const Filter& f) {
    const QString search = f.search.trimmed().toLower();
    if (!search.isEmpty()) {
        bool found = false;
        for (const char* key : {"title", "description", "assignee_text", "parent_task_title"})
            found |= t.value(key).toString().toLower().contains(search);
        if (!found) return false;
    }
    if (!f.status.isEmpty() && t.value("screen_status").toString() != f.status) return false;
    if (!f.priority.isEmpty() && t.value("priority").toString() != f.priority) return false;
    if (!f.project.isEmpty()) {
        const QJsonValue id = t.value("project_id");
        // A task with an id is compared by that id as text, so 12 matches "12". Only a task
        // without one is compared by its project label.
        const bool same = !id.isNull() && !id.isUndefined()
                              ? id.toVariant().toString() == f.project
                              : t.value("project_label").toString() == f.project;
        if (!same) return false;
    }
    if (f.mine) {
        bool mine = false;
        for (const QJsonValue& c : t.value("collaborators").toArray()) {
            // A user id of 0 means none is known, so it must not match a collaborator whose id is
            // missing and also reads as 0.
            mine |= f.userId != 0 && c.toObject().value("id").toInteger() == f.userId;
            mine |= !f.userName.isEmpty() && c.toObject().value("name").toString().toLower() == f.userName;
        }
        mine |= !f.userName.isEmpty() && t.value("assignee_text").toString().toLower().contains(f.userName);
        if (!mine) return false;
    }
    return true;
}

QJsonArray visibleRows(const QJsonArray& tasks, const Filter& f) {
    QJsonArray rows;
    for (const QJsonValue& v : tasks) {
        const QJsonObject t = v.toObject();
        QJsonArray keptSubtasks;
        for (const QJsonValue& s : t.value("subtasks").toArray())
            if (matches(s.toObject(), f)) keptSubtasks.append(s);
        // The parent goes in whole, so its "subtasks" still hold those that failed the filter;
        // only the separate rows are filtered.
        if (!matches(t, f) && keptSubtasks.isEmpty()) continue;
        rows.append(t);
        if (f.showSubtasks)
            for (const QJsonValue& s : keptSubtasks)
                rows.append(s);
    }
    return rows;
}

QString relativeDue(const QString& dueDate, const QDate& today) {
    // The first ten characters are the date, so "2026-03-15T08:00" and "2026-03-15" give the same
    // day.
    const QDate due = QDate::fromString(dueDate.left(10), "yyyy-MM-dd");
    if (!due.isValid()) return "No date";
    const qint64 days = today.daysTo(due);
    if (days == 0) return "Today";
    if (days == 1) return "Tomorrow";
    if (days == -1) return "Yesterday";
    if (days >= 2 && days <= 7) return QStringLiteral("In %1 days").arg(days);
    if (days <= -2 && days >= -7) return QStringLiteral("%1 days ago").arg(-days);
    // Seven days back still reads "7 days ago", eight reads "Overdue 8d". From eight days ahead
    // the date itself is shown.
    if (days < -7) return QStringLiteral("Overdue %1d").arg(-days);
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(due, "MMM d, yyyy");
}

QString shortDue(const QString& dueDate, const QDate& today) {
    const QDate due = QDate::fromString(dueDate.left(10), "yyyy-MM-dd");
    if (!due.isValid()) return "No date";
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us.toString(due, due.year() == today.year() ? "MMM d" : "MMM d, yyyy");
}

// A task due today is not overdue yet, and a completed one is not overdue however old its date.
bool isOverdue(const QJsonObject& t, const QDate& today) {
    const QDate due = QDate::fromString(t.value("due_date").toString().left(10), "yyyy-MM-dd");
    return due.isValid() && due < today && fromService(t.value("status").toString()) != "completed";
}

int progressAfterDrop(const QString& to, int progress) {
    if (to == "todo") return 0;
    // A drop keeps progress that has begun, so 10 stays 10. The menu's rule below raises the same
    // 10 to 25.
    if (to == "in_progress") return progress == 0 ? 25 : progress;
    if (to == "in_review") return std::max(progress, 75);
    if (to == "completed") return 100;
    return progress;
}
int progressAfterMenu(const QString& to, int progress) {
    if (to == "in_progress") return std::max(progress, 25);
    if (to == "in_review") return std::max(progress, 75);
    if (to == "completed") return 100;
    return progress;
}

QString initials(const QString& name) {
    QString out;
    // Takes the first letters of the first two words: "anna maria smith" gives "AM". Extra spaces
    // are skipped.
    for (const QString& word : name.split(' ', Qt::SkipEmptyParts)) {
        if (out.size() == 2) break;
        out += word.left(1).toUpper();
    }
    return out.isEmpty() ? QStringLiteral("UN") : out;
}
int avatarColour(const QString& name) {
    int sum = 0;
    // Adds up the character codes, so a name keeps its colour between runs: "Al" is 65 + 108 =
    // 173, and 173 % 8 = 5.
    for (QChar c : name)
        sum += c.unicode();
    return sum % 8;
}

qint64 elapsed(qint64 baseElapsed, qint64 startedAtMs, qint64 nowMs) {
    // A start of 0 means the timer is not running. A clock set back counts as 0 instead of
    // reducing the time: base 60, started at 10000 and now 15900 gives 65.
    return baseElapsed + (startedAtMs > 0 ? std::max<qint64>(0, (nowMs - startedAtMs) / 1000) : 0);
}
double hoursAfterSaving(double actualHours, qint64 seconds) {
    // For example, 1.5 hours plus 1000 seconds is 1.7778, stored as 1.78.
    return qRound64((actualHours + double(seconds) / 3600.0) * 100) / 100.0;
}

} // namespace task_rules
