#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// The chart of accounts of a portfolio. Each hands over the reply read once (see Reply).
namespace account_ops {
void getAccounts(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// body: account_code, account_name, account_type, parent_account_id, description, is_active
void createAccount(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done);
void updateAccount(ServiceClient& c, qint64 pid, qint64 accountId, const QJsonObject& body, QObject* ctx,
                   ReplyCallback done);
void deleteAccount(ServiceClient& c, qint64 pid, qint64 accountId, QObject* ctx, ReplyCallback done);
// One account's postings from `from` to `to` (YYYY-MM-DD) with the running balance.
void getLedger(ServiceClient& c, qint64 pid, qint64 accountId, const QString& from, const QString& to,
               QObject* ctx, ReplyCallback done);
} // namespace account_ops
