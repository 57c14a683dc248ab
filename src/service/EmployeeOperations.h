#pragma once
#include "Reply.h"
#include "ServiceResult.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Employees, their documents and profile photo, and the payroll structure (departments and job
// titles). `key` is the employee key: the employee's code when it has one, else its id. Each
// reads the reply once and hands over the payload or the error text with its fallback.
namespace employee_ops {
// The list is the payload's list("employees").
void getEmployees(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// The employee is the payload's `employee`, else the payload.
void getEmployee(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx, ReplyCallback done);
void createEmployee(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done);
void updateEmployee(ServiceClient& c, qint64 pid, const QString& key, const QJsonObject& body, QObject* ctx,
                    ReplyCallback done);
void deleteEmployee(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx, ReplyCallback done);

void listEmployeeDocuments(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx,
                           ReplyCallback done);
// The file with `document_type` and the given title, issue_date, expiry_date, notes.
void uploadEmployeeDocument(ServiceClient& c, qint64 pid, const QString& key, const FormField& file,
                            const QJsonObject& fields, QObject* ctx, ReplyCallback done);
void deleteEmployeeDocument(ServiceClient& c, qint64 pid, const QString& key, qint64 documentId, QObject* ctx,
                            ReplyCallback done);
// A stored file's bytes (a document, the photo) by the path the service gave; result.raw.
void fetchEmployeeFile(ServiceClient& c, const QString& path, QObject* ctx, ServiceCallback done);
void uploadEmployeeProfileImage(ServiceClient& c, qint64 pid, const QString& key, FormField file,
                                QObject* ctx, ReplyCallback done);
void deleteEmployeeProfileImage(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx,
                                ReplyCallback done);

// The employee's payroll report; start_date and end_date ("yyyy-MM-dd") each only when given.
void getPayrollAnalyticsEmployeeReport(ServiceClient& c, qint64 pid, const QString& key, const QString& start,
                                       const QString& end, QObject* ctx, ReplyCallback done);

// Lists are the payload's list("items"), with unconfigured_departments and unconfigured_job_titles.
void listPayrollDepartments(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void createPayrollDepartment(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                             ReplyCallback done);
void updatePayrollDepartment(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                             ReplyCallback done);
void deletePayrollDepartment(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
void listPayrollJobTitles(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void createPayrollJobTitle(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done);
void updatePayrollJobTitle(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done);
void deletePayrollJobTitle(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
} // namespace employee_ops
