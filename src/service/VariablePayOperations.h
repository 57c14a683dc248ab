#pragma once
#include "Reply.h"

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

class ServiceClient;
class QObject;

// An employee's overtime and commission entries: listed for a period, logged, changed, approved or
// set back to pending, deleted and summed. `kind` is "overtime" or "commissions".
namespace variable_pay_ops {
// from, to, approved (1/0), status, unpaid_only, include_paid, each only when set in `query`.
void listEntries(ServiceClient& c, qint64 pid, const QString& kind, const QString& key,
                 const QUrlQuery& query, QObject* ctx, ReplyCallback done);
void entrySummary(ServiceClient& c, qint64 pid, const QString& kind, const QString& key,
                  const QUrlQuery& query, QObject* ctx, ReplyCallback done);
void createEntry(ServiceClient& c, qint64 pid, const QString& kind, const QString& key,
                 const QJsonObject& body, QObject* ctx, ReplyCallback done);
// A commission's `status` is sent as `approved` (true for "approved") unless `approved` is given.
void updateEntry(ServiceClient& c, qint64 pid, const QString& kind, const QString& key, qint64 id,
                 QJsonObject body, QObject* ctx, ReplyCallback done);
void approveEntry(ServiceClient& c, qint64 pid, const QString& kind, const QString& key, qint64 id,
                  bool approved, QObject* ctx, ReplyCallback done);
void deleteEntry(ServiceClient& c, qint64 pid, const QString& kind, const QString& key, qint64 id,
                 QObject* ctx, ReplyCallback done);
} // namespace variable_pay_ops
