#pragma once
#include "Reply.h"

#include <QJsonArray>
#include <QJsonObject>

class ServiceClient;
class QObject;

// Payroll types (deductions, allowances, employer contributions, leave) and their assignment to
// employees. `family` is "deductions", "allowances" or "employer-contributions"; `key` is the
// employee key. Lists are the payload's list("items"). Each reads the reply once.
namespace pay_type_ops {
void listTypes(ServiceClient& c, qint64 pid, const QString& family, int page, int limit,
               const QString& search, QObject* ctx, ReplyCallback done);
void createType(ServiceClient& c, qint64 pid, const QString& family, const QJsonObject& body, QObject* ctx,
                ReplyCallback done);
void updateType(ServiceClient& c, qint64 pid, const QString& family, qint64 id, const QJsonObject& body,
                QObject* ctx, ReplyCallback done);
void deleteType(ServiceClient& c, qint64 pid, const QString& family, qint64 id, QObject* ctx,
                ReplyCallback done);

void listLeaveTypes(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void createLeaveType(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done);
void updateLeaveType(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                     ReplyCallback done);
void deleteLeaveType(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);

// An employee's deductions or allowances ("deductions", "allowances"), with `figures`.
void listEmployeeLines(ServiceClient& c, qint64 pid, const QString& key, const QString& family, QObject* ctx,
                       ReplyCallback done);
// One assignment, added or changed.
void saveEmployeeLine(ServiceClient& c, qint64 pid, const QString& key, const QString& family,
                      const QJsonObject& body, QObject* ctx, ReplyCallback done);
// The employee's whole list of the family at once (body `items`); an empty list clears it.
void replaceEmployeeLines(ServiceClient& c, qint64 pid, const QString& key, const QString& family,
                          const QJsonArray& items, QObject* ctx, ReplyCallback done);
void deleteEmployeeLine(ServiceClient& c, qint64 pid, const QString& key, const QString& family,
                        qint64 typeId, QObject* ctx, ReplyCallback done);
void getEmployeeEmployerContributions(ServiceClient& c, qint64 pid, qint64 employeeId, QObject* ctx,
                                      ReplyCallback done);
void assignEmployerContributionType(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                                    ReplyCallback done);
void unassignEmployerContributionType(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                                      ReplyCallback done);
} // namespace pay_type_ops
