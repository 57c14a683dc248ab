/*
 * Turns the tasks of one portfolio created in a period into a single JSON report. Three queries
 * that share one WHERE suffix and one list of bound values read the tasks, the summed seconds per
 * task and the collaborators per task. One pass over the tasks then fills the totals and the maps
 * by priority, day, person and project, and the last part sorts these and shapes them into arrays.
 * The running totals stay unrounded until that last part, so rates and averages are not built from
 * rounded figures.
 */
#include "TaskPerformance.h"

#include "billing/InvoiceRecords.h"
#include "storage/Database.h"

#include <QDateTime>
#include <QJsonArray>
#include <map>

namespace {
// Scales by ten, rounds to a whole number and scales back: 66.666 becomes 666.66, then 667, then
// 66.7.
double oneDecimal(double v) {
    return qRound64(v * 10) / 10.0;
}
// Takes the seconds between the two times and divides by the 86400 of a day, so 36 hours give 1.5.
// A time that is empty or does not parse makes the span 0.
double daysBetween(const QString& from, const QString& to) {
    const QDateTime a = QDateTime::fromString(from, Qt::ISODateWithMs),
                    b = QDateTime::fromString(to, Qt::ISODateWithMs);
    return a.isValid() && b.isValid() ? a.secsTo(b) / 86400.0 : 0;
}
} // namespace

namespace task_performance {

// An invalid date leaves that end of the period open. The period is tested on the creation time
// alone, so a task created before it and completed within it is not counted.
QJsonObject report(qint64 portfolioId, const QDate& from, const QDate& to) {
    QString period;
    // The values are matched to the placeholders by position: the portfolio id comes first, and
    // each condition added below adds its value in the same step. The three queries all call the
    // tasks table t, which lets the same text fit each of them.
    QVariantList binds{portfolioId};
    if (from.isValid()) {
        period += " AND t.created_at >= ?";
        binds << from.toString("yyyy-MM-dd");
    }
    if (to.isValid()) {
        // The last day is included by comparing with the start of the next one: a period ending
        // 2024-03-31 is bound as 2024-04-01, so a task created at any hour of the 31st still
        // passes.
        period += " AND t.created_at < ?";
        binds << to.addDays(1).toString("yyyy-MM-dd");
    }
    const QJsonArray tasks = sql::all("SELECT t.id, t.title, t.status, t.priority, t.project_id, p.name AS "
                                      "project_name, t.due_date, t.created_at, "
                                      "t.updated_at, t.completed_at FROM tasks t LEFT JOIN projects p ON "
                                      "p.id = t.project_id WHERE t.portfolio_id = ?" +
                                          period + " ORDER BY t.id",
                                      binds);
    // A task without time entries has no row here, and value() then answers 0 for it.
    QHash<qint64, qint64> seconds;
    for (const QJsonValue& v :
         sql::all("SELECT e.task_id, SUM(e.seconds) AS s FROM time_entries e JOIN tasks t ON t.id = "
                  "e.task_id WHERE t.portfolio_id = ?" +
                      period + " GROUP BY e.task_id",
                  binds))
        seconds.insert(v.toObject().value("task_id").toInteger(), v.toObject().value("s").toInteger());
    QHash<qint64, QList<QPair<qint64, QString>>> people;
    for (const QJsonValue& v : sql::all(
             "SELECT c.task_id, u.id, TRIM(u.first_name || ' ' || u.last_name) AS name FROM "
             "task_collaborators c "
             "JOIN users u ON u.id = c.user_id JOIN tasks t ON t.id = c.task_id WHERE t.portfolio_id = ?" +
                 period,
             binds))
        people[v.toObject().value("task_id").toInteger()]
            << qMakePair(v.toObject().value("id").toInteger(), v.toObject().value("name").toString());
    const QString today = invoice_records::today(portfolioId);
    // The status counters need not add up to the total, because a task in review or cancelled is
    // counted in the total alone.
    qint64 total = 0, completed = 0, inProgress = 0, todo = 0, overdue = 0, totalSeconds = 0;
    double completionDays = 0;
    QSet<qint64> projects;
    struct Counts {
        qint64 count = 0, completed = 0, inProgress = 0;
    };
    // Seeded so that a priority without tasks still reports zeros. The output loop reads these
    // four by name, so another value met in a row would not reach the breakdown.
    std::map<QString, Counts> byPriority{{"urgent", {}}, {"high", {}}, {"medium", {}}, {"low", {}}};
    std::map<QString, QJsonObject> timeline;
    struct Person {
        QString name;
        qint64 completed = 0, total = 0, seconds = 0;
        double days = 0;
    };
    std::map<qint64, Person> performers;
    struct ProjectCounts {
        QString name;
        qint64 completed = 0, total = 0;
    };
    std::map<qint64, ProjectCounts> byProject;
    QJsonArray overdueTasks, recent;
    // Adds one to a counter of the day, taken as the first ten characters of the time. A key not
    // yet present reads as 0, and an empty time is skipped so that it does not open a day without
    // a date.
    const auto bump = [&](const QString& date, const char* key) {
        if (date.isEmpty()) return;
        QJsonObject& day = timeline[date.left(10)];
        day.insert(key, day.value(key).toInt() + 1);
    };
    QList<QJsonObject> completedRows;
    for (const QJsonValue& v : tasks) {
        const QJsonObject t = v.toObject();
        const qint64 id = t.value("id").toInteger();
        const QString status = t.value("status").toString();
        const bool done = status == "completed";
        ++total;
        completed += done;
        inProgress += status == "in_progress";
        todo += status == "todo";
        const QString due = t.value("due_date").toString();
        // Both sides are yyyy-MM-dd text, which sorts in date order. A task due today is not late
        // yet.
        const bool late = !done && !due.isEmpty() && due < today;
        overdue += late;
        totalSeconds += seconds.value(id);
        const double days =
            done ? daysBetween(t.value("created_at").toString(), t.value("completed_at").toString()) : 0;
        if (done) completionDays += days;
        if (!t.value("project_id").isNull()) {
            const qint64 project = t.value("project_id").toInteger();
            projects.insert(project);
            byProject[project].name = t.value("project_name").toString();
            ++byProject[project].total;
            byProject[project].completed += done;
        }
        Counts& c = byPriority[t.value("priority").toString()];
        ++c.count;
        c.completed += done;
        c.inProgress += status == "in_progress";
        bump(t.value("created_at").toString(), "created");
        if (done) bump(t.value("completed_at").toString(), "completed");
        // Counts a task that is in progress now, on the day of its last change.
        if (status == "in_progress") bump(t.value("updated_at").toString(), "started");
        QStringList names;
        for (const auto& [user, name] : people.value(id)) {
            Person& p = performers[user];
            p.name = name;
            ++p.total;
            p.completed += done;
            // Each collaborator is credited with the task's whole time: two people on a task of 2
            // hours both get 2, while the overall total gets 2 once.
            p.seconds += seconds.value(id);
            if (done) p.days += days;
            names << name;
        }
        if (late)
            overdueTasks.append(QJsonObject{
                {"id", id},
                {"title", t.value("title")},
                {"priority", t.value("priority")},
                {"project_name", t.value("project_name").toString()},
                {"assignee_name", names.join(", ")},
                {"due_date", due},
                {"days_overdue",
                 QDate::fromString(due, "yyyy-MM-dd").daysTo(QDate::fromString(today, "yyyy-MM-dd"))}});
        // The cast cuts the days down to whole ones, so 2.9 days show as 2, while the averages use
        // the full fraction.
        if (done)
            completedRows << QJsonObject{{"id", id},
                                         {"title", t.value("title")},
                                         {"project_name", t.value("project_name").toString()},
                                         {"completed_by", names.join(", ")},
                                         {"completed_at", t.value("completed_at")},
                                         {"completion_days", qint64(days)},
                                         {"actual_hours", oneDecimal(seconds.value(id) / 3600.0)}};
    }
    // Newest first, compared as text; the loop below then keeps the first ten.
    std::sort(completedRows.begin(), completedRows.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("completed_at").toString() > b.value("completed_at").toString();
    });
    for (int i = 0; i < completedRows.size() && i < 10; ++i)
        recent.append(completedRows[i]);
    QJsonArray priorities, days, top, projectRows;
    // Names the order of the output, since the map itself would run alphabetically from high to
    // urgent.
    for (const char* p : {"urgent", "high", "medium", "low"}) {
        const Counts& c = byPriority[p];
        priorities.append(QJsonObject{
            {"priority", p}, {"count", c.count}, {"completed", c.completed}, {"in_progress", c.inProgress}});
    }
    // The map is ordered by its date text, so the days come out oldest first. A day on which
    // nothing happened has no entry.
    for (const auto& [date, counts] : timeline)
        days.append(QJsonObject{{"date", date},
                                {"created", counts.value("created").toInt()},
                                {"completed", counts.value("completed").toInt()},
                                {"started", counts.value("started").toInt()}});
    // A map cannot be reordered by its values, so the people are copied to a list. More completed
    // tasks rank first, and equal counts are decided by more tasks in total: 5 of 9 stands before
    // 5 of 6.
    QList<QPair<qint64, Person>> ranked(performers.begin(), performers.end());
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second.completed != b.second.completed ? a.second.completed > b.second.completed
                                                        : a.second.total > b.second.total;
    });
    for (const auto& [user, p] : ranked)
        top.append(
            QJsonObject{{"user_id", user},
                        {"user_name", p.name},
                        {"completed_tasks", p.completed},
                        {"total_tasks", p.total},
                        {"total_hours", oneDecimal(p.seconds / 3600.0)},
                        {"avg_completion_days", p.completed ? oneDecimal(p.days / p.completed) : 0.0}});
    for (const auto& [project, c] : byProject)
        projectRows.append(
            QJsonObject{{"project_id", project},
                        {"project_name", c.name},
                        {"completion_rate", c.total ? oneDecimal(c.completed * 100.0 / c.total) : 0.0},
                        {"completed_tasks", c.completed},
                        {"total_tasks", c.total}});
    return QJsonObject{
        {"overall_stats",
         QJsonObject{{"completion_rate", total ? oneDecimal(completed * 100.0 / total) : 0.0},
                     {"completed_tasks", completed},
                     {"total_tasks", total},
                     {"avg_completion_days", completed ? oneDecimal(completionDays / completed) : 0.0},
                     {"total_actual_hours", oneDecimal(totalSeconds / 3600.0)},
                     {"in_progress_tasks", inProgress},
                     {"todo_tasks", todo},
                     {"overdue_tasks", overdue},
                     {"projects_involved", projects.size()}}},
        {"priority_breakdown", priorities},
        {"timeline", days},
        {"top_performers", top},
        {"project_breakdown", projectRows},
        {"overdue_tasks", overdueTasks},
        {"recent_completed", recent},
        {"period",
         QJsonObject{{"from", from.isValid() ? QJsonValue(from.toString("yyyy-MM-dd")) : QJsonValue()},
                     {"to", to.isValid() ? QJsonValue(to.toString("yyyy-MM-dd")) : QJsonValue()}}}};
}

} // namespace task_performance
