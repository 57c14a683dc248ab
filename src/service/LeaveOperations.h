#pragma once
#include "Reply.h"

#include <QJsonObject>
#include <QString>

class ServiceClient;
class QObject;

// Leave requests, balances, decisions, the accrual and the team calendar. An employee's leave names
// its portfolio in the query; decisions sit under the portfolio's path.
namespace leave_ops {
void getEmployeeLeaveSummary(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx,
                             ReplyCallback done);
void listEmployeeLeaveRequests(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx,
                               ReplyCallback done);
// `start`, `end` and `type_id` are sent as `start_date`, `end_date` and `leave_type_id` unless those are
// given.
void createEmployeeLeaveRequest(ServiceClient& c, qint64 pid, const QString& key, QJsonObject body,
                                QObject* ctx, ReplyCallback done);
// action: "approve", "reject" or "cancel".
void decideLeaveRequest(ServiceClient& c, qint64 pid, qint64 id, const QString& action, QObject* ctx,
                        ReplyCallback done);
void accrueLeave(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done);
// The team's approved and pending leave and the public holidays of [from, to] (yyyy-MM-dd).
void getLeaveCalendar(ServiceClient& c, qint64 pid, const QString& from, const QString& to, QObject* ctx,
                      ReplyCallback done);
// The approved leave of [from, to] as an iCalendar file, its bytes in `Reply::file`.
void exportLeaveCalendar(ServiceClient& c, qint64 pid, const QString& from, const QString& to, QObject* ctx,
                         ReplyCallback done);
} // namespace leave_ops
