#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Tasks as the program reads them: with their collaborators, their actual hours summed from the time
// entries, and their subtasks (one level).
namespace task_records {
const QStringList& statuses();
const QStringList& priorities();
// The SELECT of task rows with their project, parent and creator names (alias t), before WHERE.
const QString& selectSql();
// The stored row of a task of this portfolio, or 404.
QJsonObject row(qint64 portfolioId, qint64 taskId);
// The task as the program reads it, with its subtasks.
QJsonObject task(qint64 portfolioId, qint64 taskId);
// Rows shaped as tasks, with collaborators and hours read in one statement each.
QJsonArray shaped(qint64 portfolioId, const QJsonArray& rows);
// Checks the form fields present (the title when creating), the one-level rule included, and
// answers the columns to store. `taskId` is 0 when creating.
QJsonObject validated(const QJsonObject& body, qint64 portfolioId, qint64 taskId);
// The users named, each checked to be a member of the portfolio (422 naming `field` otherwise).
QList<qint64> members(const QJsonObject& body, const QString& field, qint64 portfolioId);
// Replaces the task's collaborators and tells the newly added ones.
void setCollaborators(qint64 portfolioId, qint64 taskId, const QList<qint64>& userIds, qint64 byUser);
// Refuses completing a parent whose subtasks are open, unless the body confirms it.
void checkCompletion(const QJsonObject& body, qint64 taskId, const QString& newStatus);
// Records hand-typed actual hours as an adjustment entry, so the entries sum to them.
void setActualHours(qint64 portfolioId, qint64 taskId, const QJsonObject& body, qint64 byUser);
// Writes the columns and keeps completed_at in step with the status.
void write(qint64 taskId, QJsonObject fields);
} // namespace task_records
