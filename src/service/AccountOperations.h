#pragma once
#include "ServiceResult.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// The chart of accounts of a portfolio. Each answers the service's envelope unchanged.
namespace account_ops {
void getAccounts(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
// body: account_code, account_name, account_type, parent_account_id, description, is_active
void createAccount(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ServiceCallback done);
void updateAccount(ServiceClient& c, qint64 pid, qint64 accountId, const QJsonObject& body, QObject* ctx,
                   ServiceCallback done);
void deleteAccount(ServiceClient& c, qint64 pid, qint64 accountId, QObject* ctx, ServiceCallback done);
} // namespace account_ops
