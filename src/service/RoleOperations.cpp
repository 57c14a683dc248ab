#include "RoleOperations.h"

#include "ServiceClient.h"

namespace {
QString base(qint64 pid) {
    return QStringLiteral("/portfolios/%1").arg(pid);
}
} // namespace

namespace role_ops {

void getPermissionDefinitions(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/permissions/definitions", {}, ctx,
              Reply::reader("Failed to load permission definitions", std::move(done)));
}

void getEffectivePermissions(ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ReplyCallback done,
                             const QString& fallback) {
    c.request(base(pid) + QStringLiteral("/permissions/effective?user_id=%1").arg(userId), {}, ctx,
              Reply::reader(fallback, std::move(done)));
}

void getRoles(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/roles", {}, ctx, Reply::reader("Failed to load roles", std::move(done)));
}

void createRole(ServiceClient& c, qint64 pid, const QJsonObject& role, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/roles", ServiceClient::json("POST", role), ctx,
              Reply::reader("Failed to create role", std::move(done)));
}

void getRolePermissions(ServiceClient& c, qint64 pid, qint64 roleId, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + QStringLiteral("/roles/%1/permissions").arg(roleId), {}, ctx,
              Reply::reader("Failed to load role permissions", std::move(done)));
}

void setRolePermission(ServiceClient& c, qint64 pid, qint64 roleId, const QString& key, bool allowed,
                       QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + QStringLiteral("/roles/%1/permissions").arg(roleId),
              ServiceClient::json("POST", {{"permission_key", key}, {"allowed", allowed}}), ctx,
              Reply::reader("Failed to update role permission", std::move(done)));
}

void updateRole(ServiceClient& c, qint64 pid, qint64 roleId, const QJsonObject& changed, QObject* ctx,
                ReplyCallback done) {
    c.request(base(pid) + QStringLiteral("/roles/%1").arg(roleId), ServiceClient::json("PATCH", changed), ctx,
              Reply::reader("Failed to update role", std::move(done)));
}

void deleteRole(ServiceClient& c, qint64 pid, qint64 roleId, QObject* ctx, ReplyCallback done) {
    RequestOptions o;
    o.method = "DELETE";
    c.request(base(pid) + QStringLiteral("/roles/%1").arg(roleId), o, ctx,
              Reply::reader("Failed to delete role", std::move(done)));
}

void assignUserRole(ServiceClient& c, qint64 pid, qint64 userId, qint64 roleId, QObject* ctx,
                    ReplyCallback done) {
    c.request(base(pid) + "/roles/assign",
              ServiceClient::json("POST", {{"user_id", userId}, {"role_id", roleId}}), ctx,
              Reply::reader("Failed to assign role", std::move(done)));
}

void clearUserRole(ServiceClient& c, qint64 pid, qint64 userId, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/roles/clear", ServiceClient::json("POST", {{"user_id", userId}}), ctx,
              Reply::reader("Failed to clear role", std::move(done)));
}

void grantUserPermission(ServiceClient& c, qint64 pid, qint64 userId, const QString& key, bool allowed,
                         QObject* ctx, ReplyCallback done) {
    c.request(
        base(pid) + "/permissions/user/grant",
        ServiceClient::json("POST", {{"user_id", userId}, {"permission_key", key}, {"allowed", allowed}}),
        ctx, Reply::reader("Failed to update user permission", std::move(done)));
}

void toggleUserPermission(ServiceClient& c, qint64 pid, qint64 userId, const QString& key, bool current,
                          QObject* ctx, ReplyCallback done) {
    grantUserPermission(c, pid, userId, key, !current, ctx, std::move(done));
}

void grantPermission(ServiceClient& c, qint64 pid, const QString& key, bool allowed, QObject* ctx,
                     ReplyCallback done) {
    c.request(base(pid) + "/permissions/grant",
              ServiceClient::json("POST", {{"permission_key", key}, {"allowed", allowed}}), ctx,
              Reply::reader("Failed to update default permission", std::move(done)));
}

void togglePermission(ServiceClient& c, qint64 pid, const QString& key, bool current, QObject* ctx,
                      ReplyCallback done) {
    grantPermission(c, pid, key, !current, ctx, std::move(done));
}

void grantAllPermissions(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/permissions/grant-all", ServiceClient::json("POST", QJsonObject{}), ctx,
              Reply::reader("Failed to grant all permissions", std::move(done)));
}

} // namespace role_ops

namespace tax_ops {

void getTaxRates(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + QStringLiteral("/tax/rates?portfolio_id=%1").arg(pid), {}, ctx,
              Reply::reader(std::move(done)));
}

void createTaxRate(ServiceClient& c, qint64 pid, const QJsonObject& rate, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + QStringLiteral("/tax/rates?portfolio_id=%1").arg(pid),
              ServiceClient::json("POST", rate), ctx, Reply::reader(std::move(done)));
}

void updateTaxRate(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& changes, QObject* ctx,
                   ReplyCallback done) {
    c.request(base(pid) + QStringLiteral("/tax/rates/%1?portfolio_id=%2").arg(id).arg(pid),
              ServiceClient::json("PATCH", changes), ctx, Reply::reader(std::move(done)));
}

void deleteTaxRate(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + QStringLiteral("/tax/rates/%1?portfolio_id=%2").arg(id).arg(pid),
              ServiceClient::bare("DELETE"), ctx, Reply::reader(std::move(done)));
}

} // namespace tax_ops
