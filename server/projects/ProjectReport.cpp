#include "ProjectReport.h"

#include "DocumentText.h"
#include "ProjectRecords.h"
#include "billing/InvoiceRecords.h"
#include "core/Clock.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>

namespace {

QString deadlineStatus(const QJsonObject& p, qint64 daysLeft, bool hasDeadline) {
    if (p.value("status").toString() == "completed") return "Completed";
    if (!hasDeadline) return "No deadline set";
    if (daysLeft < 0)
        return QStringLiteral("Overdue by %1 day%2").arg(-daysLeft).arg(daysLeft == -1 ? "" : "s");
    if (daysLeft == 0) return "Due today";
    return QStringLiteral("%1 day%2 remaining").arg(daysLeft).arg(daysLeft == 1 ? "" : "s");
}

QString taskLabel(const QString& status, qint64 daysUntilDue, bool hasDue) {
    if (status == "completed") return "Completed";
    if (!hasDue) return "No due date";
    if (daysUntilDue < 0)
        return QStringLiteral("Overdue by %1 day%2").arg(-daysUntilDue).arg(daysUntilDue == -1 ? "" : "s");
    if (daysUntilDue == 0) return "Due today";
    return QStringLiteral("Due in %1 day%2").arg(daysUntilDue).arg(daysUntilDue == 1 ? "" : "s");
}

// The three states the report names; review and on-hold work is still to do.
QString reportStatus(const QString& status) {
    if (status == "completed" || status == "in_progress") return status;
    return "todo";
}

} // namespace

namespace project_report {

QJsonObject build(qint64 portfolioId, qint64 projectId) {
    const QJsonObject p = project_records::project(portfolioId, projectId);
    const QDate today = QDate::fromString(invoice_records::today(portfolioId), "yyyy-MM-dd");
    const QDate start = QDate::fromString(p.value("start_date").toString(), "yyyy-MM-dd");
    const QDate deadline = QDate::fromString(p.value("deadline").toString(), "yyyy-MM-dd");
    const qint64 daysLeft = deadline.isValid() ? today.daysTo(deadline) : 0;

    QJsonArray tasks, activity;
    qint64 total = 0, completed = 0, inProgress = 0, overdue = 0, percentSum = 0;
    QDate lastDue;
    for (const QJsonValue& v : sql::all(
             "SELECT id, title, status, due_date, completion_percentage, created_at, completed_at FROM tasks "
             "WHERE project_id = ? AND portfolio_id = ? ORDER BY due_date IS NULL, due_date, id",
             {projectId, portfolioId})) {
        const QJsonObject t = v.toObject();
        const QString status = t.value("status").toString();
        const QDate due = QDate::fromString(t.value("due_date").toString(), "yyyy-MM-dd");
        const qint64 dueIn = due.isValid() ? today.daysTo(due) : 0;
        ++total;
        completed += status == "completed";
        inProgress += status == "in_progress";
        overdue += status != "completed" && due.isValid() && dueIn < 0;
        percentSum += status == "completed" ? 100 : t.value("completion_percentage").toInteger();
        if (due.isValid() && (!lastDue.isValid() || due > lastDue)) lastDue = due;
        tasks.append(
            QJsonObject{{"id", t.value("id")},
                        {"title", t.value("title")},
                        {"status", reportStatus(status)},
                        {"due_date", due.isValid() ? QJsonValue(due.toString("yyyy-MM-dd")) : QJsonValue()},
                        {"days_until_due", due.isValid() ? QJsonValue(dueIn) : QJsonValue()},
                        {"task_status_label", taskLabel(status, dueIn, due.isValid())},
                        {"completion_percentage",
                         status == "completed" ? 100 : t.value("completion_percentage").toInteger()}});
        activity.append(QJsonObject{{"activity_title", t.value("title")},
                                    {"activity_type", "task_created"},
                                    {"activity_date", t.value("created_at")}});
        if (!t.value("completed_at").toString().isEmpty())
            activity.append(QJsonObject{{"activity_title", t.value("title")},
                                        {"activity_type", "task_completed"},
                                        {"activity_date", t.value("completed_at")}});
    }
    // The newest ten events first.
    QList<QJsonObject> events;
    for (const QJsonValue& a : activity)
        events.append(a.toObject());
    std::sort(events.begin(), events.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("activity_date").toString() > b.value("activity_date").toString();
    });
    QJsonArray recent;
    for (int i = 0; i < events.size() && i < 10; ++i)
        recent.append(events[i]);

    const qint64 completionRate = total > 0 ? qRound64(completed * 100.0 / total) : 0;
    const QJsonObject figures = p.value("figures").toObject();
    const QJsonValue budgetUsed = figures.value("budget_used_percentage");

    // Health: full marks less what the records say is going wrong.
    QJsonArray risks;
    int score = 100;
    const bool finished = p.value("status").toString() == "completed";
    if (!finished && deadline.isValid() && daysLeft < 0) {
        score -= 35;
        risks.append(QJsonObject{{"severity", "high"},
                                 {"type", "schedule"},
                                 {"message", "The deadline has passed and the project is not completed."}});
    } else if (!finished && deadline.isValid() && daysLeft <= 7 && completionRate < 75) {
        score -= 15;
        risks.append(QJsonObject{{"severity", "medium"},
                                 {"type", "schedule"},
                                 {"message", "The deadline is within a week and most work is still open."}});
    }
    if (overdue > 0) {
        score -= std::min<qint64>(30, 10 + overdue * 5);
        risks.append(QJsonObject{
            {"severity", overdue > 2 ? "high" : "medium"},
            {"type", "tasks"},
            {"message",
             QStringLiteral("%1 task%2 past due.").arg(overdue).arg(overdue == 1 ? " is" : "s are")}});
    }
    if (!budgetUsed.isNull() && budgetUsed.toInteger() > 100) {
        score -= 20;
        risks.append(QJsonObject{
            {"severity", "high"},
            {"type", "budget"},
            {"message",
             QStringLiteral("The cost has reached %1% of the budget.").arg(budgetUsed.toInteger())}});
    } else if (!budgetUsed.isNull() && budgetUsed.toInteger() > 80) {
        score -= 10;
        risks.append(QJsonObject{
            {"severity", "low"},
            {"type", "budget"},
            {"message", QStringLiteral("The cost has used %1% of the budget.").arg(budgetUsed.toInteger())}});
    }
    score = std::max(0, score);
    const QString health = score >= 85   ? "excellent"
                           : score >= 70 ? "good"
                           : score >= 50 ? "warning"
                                         : "critical";
    const QString message = health == "excellent" ? "The project is on track."
                            : health == "good" ? "The project is mostly on track; keep an eye on the risks."
                            : health == "warning" ? "The project needs attention."
                                                  : "The project is at risk and needs action now.";

    const qint64 team =
        sql::scalar("SELECT COUNT(DISTINCT c.user_id) FROM task_collaborators c JOIN tasks t ON "
                    "t.id = c.task_id WHERE t.project_id = ? AND t.portfolio_id = ?",
                    {projectId, portfolioId})
            .toLongLong();
    QJsonObject client;
    if (!p.value("client_id").isNull())
        if (const auto c =
                sql::one("SELECT company, first_name, last_name, email, phone FROM clients WHERE id = ?",
                         {p.value("client_id").toInteger()}))
            client = QJsonObject{
                {"company", c->value("company")},
                {"contact_name",
                 (c->value("first_name").toString() + " " + c->value("last_name").toString()).trimmed()},
                {"email", c->value("email")},
                {"phone", c->value("phone")}};
    const QDate estimated = finished ? today : lastDue.isValid() ? std::max(lastDue, today) : deadline;
    return QJsonObject{
        {"project", QJsonObject{{"id", p.value("id")},
                                {"name", p.value("name")},
                                {"status", p.value("status")},
                                {"start_date", p.value("start_date")},
                                {"deadline", p.value("deadline")},
                                {"progress_percentage", p.value("progress_percentage")},
                                {"description", p.value("description")}}},
        {"client", client},
        {"manager",
         QJsonObject{{"name", p.value("project_manager_name")}, {"email", p.value("project_manager_email")}}},
        {"task_statistics",
         QJsonObject{{"total_tasks", total},
                     {"completed_tasks", completed},
                     {"in_progress_tasks", inProgress},
                     {"overdue_tasks", overdue},
                     {"completion_rate", completionRate},
                     {"average_completion", total > 0 ? qRound64(double(percentSum) / total) : 0}}},
        {"schedule_performance",
         QJsonObject{
             {"planned_duration_days", start.isValid() && deadline.isValid() ? start.daysTo(deadline) : 0},
             {"days_until_deadline", daysLeft},
             {"deadline_status", deadlineStatus(p, daysLeft, deadline.isValid())}}},
        {"project_health", QJsonObject{{"status", health}, {"score", score}, {"message", message}}},
        {"tasks", tasks},
        {"recent_activity", recent},
        {"summary",
         QJsonObject{{"risk_factors", risks},
                     {"total_team_members", team},
                     {"total_milestones", 0},
                     {"estimated_completion_date",
                      estimated.isValid() ? QJsonValue(estimated.toString("yyyy-MM-dd")) : QJsonValue()}}},
        {"financial_metrics", figures},
        {"generated_at", clock_text::now()}};
}

QString text(const QJsonObject& r) {
    const QJsonObject p = r.value("project").toObject(), s = r.value("task_statistics").toObject(),
                      h = r.value("project_health").toObject(),
                      sch = r.value("schedule_performance").toObject();
    QStringList lines{
        QStringLiteral("Project report: %1").arg(p.value("name").toString()),
        "",
        QStringLiteral("Status: %1").arg(p.value("status").toString()),
        QStringLiteral("Progress: %1%").arg(p.value("progress_percentage").toInteger()),
        QStringLiteral("Deadline: %1 (%2)")
            .arg(p.value("deadline").toString("not set"), sch.value("deadline_status").toString()),
        QStringLiteral("Tasks: %1 of %2 completed (%3%), %4 overdue")
            .arg(s.value("completed_tasks").toInteger())
            .arg(s.value("total_tasks").toInteger())
            .arg(s.value("completion_rate").toInteger())
            .arg(s.value("overdue_tasks").toInteger()),
        QStringLiteral("Health: %1 (%2%) - %3")
            .arg(h.value("status").toString(), QString::number(h.value("score").toInteger()),
                 h.value("message").toString()),
        ""};
    for (const QJsonValue& t : r.value("tasks").toArray())
        lines << QStringLiteral("- %1: %2")
                     .arg(t.toObject().value("title").toString(),
                          t.toObject().value("task_status_label").toString());
    return lines.join("\n");
}

QString html(const QJsonObject& r) {
    using document_text::escapeHtml;
    QString rows;
    for (const QJsonValue& v : r.value("tasks").toArray()) {
        const QJsonObject t = v.toObject();
        rows += "<tr><td>" + escapeHtml(t.value("title").toString()) + "</td><td>" +
                escapeHtml(t.value("task_status_label").toString()) + "</td><td>" +
                QString::number(t.value("completion_percentage").toInteger()) + "%</td></tr>";
    }
    const QString body = escapeHtml(text(r)).replace("\n", "<br>");
    return "<!DOCTYPE html><html><head><meta "
           "charset=\"utf-8\"><style>body{font-family:sans-serif;font-size:11pt}"
           "table{border-collapse:collapse;width:100%}td{border-bottom:1px solid "
           "#ddd;padding:4px}</style></head>"
           "<body><p>" +
           body + "</p><table>" + rows + "</table></body></html>";
}

} // namespace project_report
