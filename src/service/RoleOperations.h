#pragma once
#include "ServiceResult.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Roles and permissions of a portfolio.
namespace role_ops {
void getPermissionDefinitions(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
void getEffectivePermissions(ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ServiceCallback done);
void getRoles(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
void createRole(ServiceClient& c, qint64 pid, const QJsonObject& role, QObject* ctx, ServiceCallback done);
void getRolePermissions(ServiceClient& c, qint64 pid, qint64 roleId, QObject* ctx, ServiceCallback done);
void setRolePermission(ServiceClient& c, qint64 pid, qint64 roleId, const QString& key, bool allowed,
                       QObject* ctx, ServiceCallback done);
void updateRole(ServiceClient& c, qint64 pid, qint64 roleId, const QJsonObject& changed, QObject* ctx,
                ServiceCallback done);
void deleteRole(ServiceClient& c, qint64 pid, qint64 roleId, QObject* ctx, ServiceCallback done);
void assignUserRole(ServiceClient& c, qint64 pid, qint64 userId, qint64 roleId, QObject* ctx,
                    ServiceCallback done);
void clearUserRole(ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ServiceCallback done);
// One member's own grant; the toggle sends the negation of the state passed in.
void grantUserPermission(ServiceClient& c, qint64 pid, qint64 userId, const QString& key, bool allowed,
                         QObject* ctx, ServiceCallback done);
void toggleUserPermission(ServiceClient& c, qint64 pid, qint64 userId, const QString& key, bool current,
                          QObject* ctx, ServiceCallback done);
// The portfolio's default grant of a key; the toggle sends the negation of the state passed in.
void grantPermission(ServiceClient& c, qint64 pid, const QString& key, bool allowed, QObject* ctx,
                     ServiceCallback done);
void togglePermission(ServiceClient& c, qint64 pid, const QString& key, bool current, QObject* ctx,
                      ServiceCallback done);
void grantAllPermissions(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
} // namespace role_ops

// Tax rates of a portfolio.
namespace tax_ops {
void getTaxRates(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
void createTaxRate(ServiceClient& c, qint64 pid, const QJsonObject& rate, QObject* ctx, ServiceCallback done);
// Sends only the changed fields; an empty object is a valid change.
void updateTaxRate(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& changes, QObject* ctx,
                   ServiceCallback done);
void deleteTaxRate(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done);
} // namespace tax_ops
