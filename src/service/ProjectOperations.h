#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Projects, their client reports and invoicing their unbilled time. Every operation reads the
// reply once and hands the screen the payload or the text to show.
namespace project_ops {
// The projects are the reply's list("projects").
void getProjects(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// The payload's "project" is the new project; a reply without success fails with the fallback.
void createProject(ServiceClient& c, qint64 pid, const QJsonObject& form, QObject* ctx, ReplyCallback done);
// The payload is the project itself (unwrapped from "project").
void getProject(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
void updateProject(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& form, QObject* ctx,
                   ReplyCallback done, const QString& fallback = "Failed to update project");
void deleteProject(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// The report names its portfolio in the query, as the service needs it to check the caller.
void getProjectClientReport(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
void sendProjectReport(ServiceClient& c, qint64 pid, qint64 id, const QString& email, bool includePdf,
                       QObject* ctx, ReplyCallback done);
void downloadProjectReport(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// The project performance report over [from, to] (either "" for open), computed by the service.
void getProjectPerformanceReport(ServiceClient& c, qint64 pid, const QString& from, const QString& to,
                                 QObject* ctx, ReplyCallback done);
// A draft invoice of the project's unbilled time; the payload's "invoice_id" names it.
void invoiceUnbilledTime(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// The portfolio's employees for the manager pickers; the list is list("employees").
void getEmployees(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// A planner event (the deadline reminder).
void createCalendarEvent(ServiceClient& c, const QJsonObject& event, QObject* ctx, ReplyCallback done);
} // namespace project_ops
