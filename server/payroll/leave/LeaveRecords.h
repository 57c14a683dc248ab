#pragma once
#include "LeaveRules.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

// Leave requests and balances of a portfolio's employees: the SQL and the row shaping. Balances are
// worked out from the leave type's rule, the employee's start date and schedule, and the approved and
// pending requests, as of the day asked for; nothing is stored that a request's decision would have
// to keep in step.
namespace leave_records {
// The days the employee works a week (5 unless recorded).
leave_rules::Schedule scheduleOf(const QJsonObject& employeeRow);

// One balance per active leave type, and the totals over them.
QJsonObject summary(qint64 portfolioId, qint64 employeeId, QDate asOf);
QJsonArray requestsOf(qint64 portfolioId, qint64 employeeId);
// Requests of every employee touching [from, to] (either may be invalid: open), with their names.
QJsonArray requestsBetween(qint64 portfolioId, QDate from, QDate to, const QStringList& statuses);
QJsonObject request(qint64 portfolioId, qint64 id);

// Checks and stores a new request: its type, its working days (public holidays and days off left
// out), no overlap with another pending or approved request, and the balance. 422 names the field.
qint64 create(qint64 portfolioId, qint64 employeeId, const QJsonObject& body, qint64 userId);
// "approve", "reject" or "cancel": a decided request is not decided again (409).
QJsonObject decide(qint64 portfolioId, qint64 id, const QString& action, qint64 userId);

// Approved unpaid leave inside [start, end], in hundredths of a day.
qint64 unpaidDaysIn(qint64 portfolioId, qint64 employeeId, QDate start, QDate end);

// Records that the portfolio's leave was accrued today; answers the employees counted.
int accrue(qint64 portfolioId);
} // namespace leave_records
