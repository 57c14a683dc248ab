// A portfolio's roles and the permissions each allows.
#include "Authorisation.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

Reply listRoles(Request& req) {
    QJsonArray roles;
    for (const QJsonValue& v : sql::all("SELECT id, name, description, is_default, created_at FROM roles WHERE portfolio_id = ? "
                                        "ORDER BY id",
                                        {req.membership.portfolioId})) {
        QJsonObject r = v.toObject();
        r.insert("is_default", r.value("is_default").toInteger() != 0);
        roles.append(r);
    }
    return envelope::ok(QJsonObject{{"roles", roles}, {"items", roles}});
}

Reply createRole(Request& req) {
    Validation v(req.body);
    const QString name = v.required("name");
    if (name.size() > 100) v.reject("name", "The name may not be longer than 100 characters.");
    v.check();
    const qint64 pid = req.membership.portfolioId;
    if (sql::scalar("SELECT 1 FROM roles WHERE portfolio_id = ? AND LOWER(name) = LOWER(?)", {pid, name}).isValid())
        throw validationError({{"name", QJsonArray{"A role with this name already exists."}}});
    const bool isDefault = req.body.value("is_default").toBool() || req.body.value("is_default").toInt() == 1;
    sql::Transaction tx;
    if (isDefault) sql::run("UPDATE roles SET is_default = 0 WHERE portfolio_id = ?", {pid});
    const qint64 id = sql::insert("INSERT INTO roles (portfolio_id, name, description, is_default, created_at) VALUES (?, ?, ?, ?, ?)",
                                  {pid, name, v.text("description"), isDefault ? 1 : 0, clock_text::now()});
    tx.commit();
    const QJsonObject role{{"id", id}, {"name", name}, {"description", v.text("description")}, {"is_default", isDefault}};
    return envelope::ok(QJsonObject{{"role", role}, {"id", id}}, "Role created", 201);
}

qint64 roleOf(Request& req) {
    const qint64 rid = req.idParam("rid");
    if (!sql::scalar("SELECT 1 FROM roles WHERE id = ? AND portfolio_id = ?", {rid, req.membership.portfolioId}).isValid())
        throw HttpError{404, "Role not found", {}};
    return rid;
}

Reply rolePermissions(Request& req) {
    const qint64 rid = roleOf(req);
    QJsonArray items;
    for (const QJsonValue& v : sql::all("SELECT permission_key, allowed FROM role_permissions WHERE role_id = ? ORDER BY permission_key", {rid}))
        items.append(QJsonObject{{"key", v.toObject().value("permission_key")}, {"allowed", v.toObject().value("allowed").toInteger()}});
    return envelope::ok(QJsonObject{{"items", items}});
}

Reply setRolePermission(Request& req) {
    const qint64 rid = roleOf(req);
    Validation v(req.body);
    const QString key = v.required("permission_key");
    if (!key.isEmpty() && !authorisation::catalogue().contains(key)) v.reject("permission_key", "Unknown permission.");
    v.check();
    const QJsonValue a = req.body.value("allowed");
    const bool allowed = a.isBool() ? a.toBool() : a.isUndefined() ? true : a.toInt() == 1 || a.toString() == "true";
    sql::Transaction tx;
    sql::run("DELETE FROM role_permissions WHERE role_id = ? AND permission_key = ?", {rid, key});
    sql::run("INSERT INTO role_permissions (role_id, permission_key, allowed) VALUES (?, ?, ?)", {rid, key, allowed ? 1 : 0});
    tx.commit();
    return envelope::ok(QJsonObject{{"role_id", rid}, {"permission_key", key}, {"allowed", allowed}}, "Permission saved");
}

} // namespace

void registerRoleRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/roles", Access::portfolio("portfoliocontroller.getroles"), listRoles);
    router.add("POST", "/portfolios/:pid/roles", Access::portfolio("portfoliocontroller.createrole"), createRole);
    router.add("GET", "/portfolios/:pid/roles/:rid/permissions", Access::portfolio("portfoliocontroller.getroles"), rolePermissions);
    router.add("POST", "/portfolios/:pid/roles/:rid/permissions", Access::portfolio("portfoliocontroller.setrolepermission"),
               setRolePermission);
}
