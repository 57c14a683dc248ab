#pragma once
#include "Reply.h"
#include "ServiceResult.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Roles and permissions of a portfolio. Each reads the reply once: the payload,
// or the error text with the screen's fallback ("Failed to load roles").
namespace role_ops {
void getPermissionDefinitions(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// `fallback` names the failure: a first read, or the screen's "Refresh".
void getEffectivePermissions(
    ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ReplyCallback done,
    const QString& fallback = QStringLiteral("Failed to load effective permissions"));
void getRoles(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void createRole(ServiceClient& c, qint64 pid, const QJsonObject& role, QObject* ctx, ReplyCallback done);
void getRolePermissions(ServiceClient& c, qint64 pid, qint64 roleId, QObject* ctx, ReplyCallback done);
void setRolePermission(ServiceClient& c, qint64 pid, qint64 roleId, const QString& key, bool allowed,
                       QObject* ctx, ReplyCallback done);
void updateRole(ServiceClient& c, qint64 pid, qint64 roleId, const QJsonObject& changed, QObject* ctx,
                ReplyCallback done);
void deleteRole(ServiceClient& c, qint64 pid, qint64 roleId, QObject* ctx, ReplyCallback done);
void assignUserRole(ServiceClient& c, qint64 pid, qint64 userId, qint64 roleId, QObject* ctx,
                    ReplyCallback done);
void clearUserRole(ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ReplyCallback done);
// One member's own grant; the toggle sends the negation of the state passed in.
void grantUserPermission(ServiceClient& c, qint64 pid, qint64 userId, const QString& key, bool allowed,
                         QObject* ctx, ReplyCallback done);
void toggleUserPermission(ServiceClient& c, qint64 pid, qint64 userId, const QString& key, bool current,
                          QObject* ctx, ReplyCallback done);
// The portfolio's default grant of a key; the toggle sends the negation of the state passed in.
void grantPermission(ServiceClient& c, qint64 pid, const QString& key, bool allowed, QObject* ctx,
                     ReplyCallback done);
void togglePermission(ServiceClient& c, qint64 pid, const QString& key, bool current, QObject* ctx,
                      ReplyCallback done);
void grantAllPermissions(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
} // namespace role_ops

// Tax rates of a portfolio.
namespace tax_ops {
void getTaxRates(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void createTaxRate(ServiceClient& c, qint64 pid, const QJsonObject& rate, QObject* ctx, ReplyCallback done);
// Sends only the changed fields; an empty object is a valid change.
void updateTaxRate(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& changes, QObject* ctx,
                   ReplyCallback done);
void deleteTaxRate(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
} // namespace tax_ops
