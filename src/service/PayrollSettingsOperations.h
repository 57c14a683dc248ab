#pragma once
#include "Reply.h"

#include <QJsonObject>
#include <QUrlQuery>

class ServiceClient;
class QObject;

// The payroll settings (automatic payroll, pay day, SARS references), their set-up check and the
// log of scheduled executions.
namespace payroll_settings_ops {
// The settings object: the reply's `settings`, else inside `message`, else inside `data`, else
// `data`, else `message`, else the reply; an object, else empty.
QJsonObject settingsOf(const Reply& r);
void getPayrollSettings(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// The whole settings object as loaded, with its edits.
void updatePayrollSettings(ServiceClient& c, qint64 pid, const QJsonObject& settings, QObject* ctx,
                           ReplyCallback done);
void getPayrollSetupCheck(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// job_key, status, limit, page: each only when set in `query`.
void getPortfolioCronLogs(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx,
                          ReplyCallback done);
} // namespace payroll_settings_ops
