#include "TaskOperations.h"

#include "ServiceClient.h"

#include <QUrlQuery>

namespace {
QString tasks(qint64 pid) {
    return QStringLiteral("/portfolios/%1/tasks").arg(pid);
}
QString task(qint64 pid, qint64 id, const QString& tail = {}) {
    return tasks(pid) + QStringLiteral("/%1").arg(id) + tail;
}
void patch(ServiceClient& c, const QString& path, const QJsonObject& body, const QString& fallback,
           QObject* ctx, ReplyCallback done) {
    c.request(path, ServiceClient::json("PATCH", body), ctx, Reply::reader(fallback, std::move(done)));
}
} // namespace

namespace task_ops {

void getTasks(ServiceClient& c, qint64 pid, const Query& query, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("page", QString::number(query.page));
    q.addQueryItem("limit", QString::number(query.limit));
    for (const auto& [key, value] : {std::pair{"search", query.search},
                                     {"status", query.status},
                                     {"assigned_to", query.assignedTo},
                                     {"project_id", query.projectId},
                                     {"priority", query.priority},
                                     {"parent_task_id", query.parentTaskId}})
        if (!value.isEmpty()) q.addQueryItem(key, value);
    if (query.includeSubtasks) q.addQueryItem("include_subtasks", "true");
    c.request(ServiceClient::withQuery(tasks(pid), q), {}, ctx,
              Reply::reader("Failed to fetch tasks", std::move(done)));
}
void createTask(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(tasks(pid), ServiceClient::json("POST", body), ctx,
              Reply::reader("Failed to create task", std::move(done)));
}
void getTask(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(task(pid, id), {}, ctx, [done = std::move(done)](const ServiceResult& result) {
        Reply r = Reply::read(result, "Failed to refresh task details");
        if (r && r.payload.value("task").isObject()) r.payload = r.payload.value("task").toObject();
        done(r);
    });
}
void updateTask(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& changes, QObject* ctx,
                ReplyCallback done, const QString& fallback) {
    patch(c, task(pid, id), changes, fallback, ctx, std::move(done));
}
void updateTaskStatus(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                      ReplyCallback done) {
    patch(c, task(pid, id, "/status"), body, "Failed to update task status", ctx, std::move(done));
}
void updateTaskPriority(ServiceClient& c, qint64 pid, qint64 id, const QString& priority, QObject* ctx,
                        ReplyCallback done) {
    patch(c, task(pid, id, "/priority"), {{"priority", priority}}, "Failed to update priority", ctx,
          std::move(done));
}
void updateTaskDueDate(ServiceClient& c, qint64 pid, qint64 id, const QString& dueDate, QObject* ctx,
                       ReplyCallback done) {
    patch(c, task(pid, id, "/due-date"), {{"due_date", dueDate}}, "Failed to update due date", ctx,
          std::move(done));
}
void patchPortfolioTaskCollaborators(ServiceClient& c, qint64 pid, qint64 id, const QJsonArray& userIds,
                                     QObject* ctx, ReplyCallback done) {
    patch(c, task(pid, id, "/collaborators"), {{"user_ids", userIds}}, "Failed to update user collaborators",
          ctx, std::move(done));
}
void createTaskAssignments(ServiceClient& c, qint64 pid, qint64 id, const QJsonArray& employeeIds,
                           const QJsonArray& userIds, QObject* ctx, ReplyCallback done) {
    c.request(task(pid, id, "/assignments"),
              ServiceClient::json(
                  "POST", {{"assigned_to_employee_ids", employeeIds}, {"assigned_to_user_ids", userIds}}),
              ctx, Reply::reader("Failed to update employee assignments", std::move(done)));
}
void deleteTask(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(task(pid, id), ServiceClient::bare("DELETE"), ctx,
              Reply::reader("Failed to delete task", std::move(done)));
}
void addTimeEntry(ServiceClient& c, qint64 pid, qint64 id, const QString& startedAt, const QString& endedAt,
                  bool confirmLong, QObject* ctx, ReplyCallback done) {
    c.request(task(pid, id, "/time-entries"),
              ServiceClient::json(
                  "POST", {{"started_at", startedAt}, {"ended_at", endedAt}, {"confirm_long", confirmLong}}),
              ctx, Reply::reader("Failed to save time", std::move(done)));
}
void listTaskNotifications(ServiceClient& c, qint64 pid, int page, int limit, bool unreadOnly, QObject* ctx,
                           ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("page", QString::number(page));
    q.addQueryItem("limit", QString::number(limit));
    if (unreadOnly) q.addQueryItem("unread_only", "true");
    c.request(ServiceClient::withQuery(tasks(pid) + "/notifications", q), {}, ctx,
              Reply::reader("Failed to load notifications", std::move(done)));
}
void markTaskNotificationsRead(ServiceClient& c, qint64 pid, const QJsonArray& ids, QObject* ctx,
                               ReplyCallback done) {
    const QJsonObject body =
        ids.isEmpty() ? QJsonObject{{"mark_all", true}} : QJsonObject{{"notification_ids", ids}};
    c.request(tasks(pid) + "/notifications/mark-read", ServiceClient::json("POST", body), ctx,
              Reply::reader("Failed to mark notifications read", std::move(done)));
}
void getTaskPerformanceReport(ServiceClient& c, qint64 pid, const QString& from, const QString& to,
                              QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("portfolio_id", QString::number(pid));
    if (!from.isEmpty()) q.addQueryItem("from", from);
    if (!to.isEmpty()) q.addQueryItem("to", to);
    c.request(ServiceClient::withQuery("/tasks/performance-report", q), {}, ctx,
              Reply::reader("Failed to load task performance report", std::move(done)));
}

} // namespace task_ops
