#pragma once
#include "Reply.h"

#include <QJsonArray>
#include <QJsonObject>

class ServiceClient;
class QObject;

// Tasks, their in-place changes, assignees, time entries and task notifications. Every operation
// reads the reply once and hands the screen the payload or the text to show.
namespace task_ops {
struct Query {
    int page = 1, limit = 100;
    QString search, status, assignedTo, projectId, priority, parentTaskId;
    bool includeSubtasks = false;
};
// The tasks are list("tasks"); the pagination is the payload's "pagination".
void getTasks(ServiceClient& c, qint64 pid, const Query& query, QObject* ctx, ReplyCallback done);
// The payload's "task" is the new task.
void createTask(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done);
// The payload is the task itself.
void getTask(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
void updateTask(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& changes, QObject* ctx,
                ReplyCallback done, const QString& fallback = "Failed to update task");
void updateTaskStatus(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                      ReplyCallback done);
void updateTaskPriority(ServiceClient& c, qint64 pid, qint64 id, const QString& priority, QObject* ctx,
                        ReplyCallback done);
void updateTaskDueDate(ServiceClient& c, qint64 pid, qint64 id, const QString& dueDate, QObject* ctx,
                       ReplyCallback done);
void patchPortfolioTaskCollaborators(ServiceClient& c, qint64 pid, qint64 id, const QJsonArray& userIds,
                                     QObject* ctx, ReplyCallback done);
void createTaskAssignments(ServiceClient& c, qint64 pid, qint64 id, const QJsonArray& employeeIds,
                           const QJsonArray& userIds, QObject* ctx, ReplyCallback done);
void deleteTask(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// A tracked run; `confirmLong` lets a run above 12 hours through.
void addTimeEntry(ServiceClient& c, qint64 pid, qint64 id, const QString& startedAt, const QString& endedAt,
                  bool confirmLong, QObject* ctx, ReplyCallback done);
void listTaskNotifications(ServiceClient& c, qint64 pid, int page, int limit, bool unreadOnly, QObject* ctx,
                           ReplyCallback done);
void markTaskNotificationsRead(ServiceClient& c, qint64 pid, const QJsonArray& ids, QObject* ctx,
                               ReplyCallback done);
// The task performance report over [from, to] (either "" for open), computed by the service.
void getTaskPerformanceReport(ServiceClient& c, qint64 pid, const QString& from, const QString& to,
                              QObject* ctx, ReplyCallback done);
} // namespace task_ops
