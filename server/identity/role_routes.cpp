// A portfolio's roles, the permissions each allows, and which member holds which.
#include "Authorisation.h"
#include "TeamRules.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {
constexpr int kNameLength = 100;

QJsonObject roleJson(QJsonObject r) {
    r.insert("is_default", r.value("is_default").toInteger() != 0);
    return r;
}

Reply listRoles(Request& req) {
    QJsonArray roles;
    for (const QJsonValue& v :
         sql::all("SELECT id, name, description, is_default, created_at FROM roles WHERE portfolio_id = ? "
                  "ORDER BY id",
                  {req.membership.portfolioId}))
        roles.append(roleJson(v.toObject()));
    return envelope::ok(QJsonObject{{"roles", roles}, {"items", roles}});
}

bool nameTaken(qint64 pid, const QString& name, qint64 exceptId = 0) {
    return sql::scalar("SELECT 1 FROM roles WHERE portfolio_id = ? AND LOWER(name) = LOWER(?) AND id <> ?",
                       {pid, name, exceptId})
        .isValid();
}

HttpError nameTakenError() {
    return validationError({{"name", QJsonArray{"A role with this name already exists."}}});
}

Reply createRole(Request& req) {
    Validation v(req.body);
    const QString name = v.required("name", kNameLength);
    const QString description = v.text("description", Validation::kLongText);
    const bool isDefault = v.boolean("is_default").value_or(false);
    v.check();
    const qint64 pid = req.membership.portfolioId;
    if (nameTaken(pid, name)) throw nameTakenError();
    qint64 id = 0;
    try {
        sql::Transaction tx;
        if (isDefault) sql::run("UPDATE roles SET is_default = 0 WHERE portfolio_id = ?", {pid});
        id = sql::insert("INSERT INTO roles (portfolio_id, name, description, is_default, created_at) VALUES "
                         "(?, ?, ?, ?, ?)",
                         {pid, name, description, isDefault ? 1 : 0, clock_text::now()});
        tx.commit();
    } catch (const DatabaseError&) {
        if (nameTaken(pid, name)) throw nameTakenError(); // a parallel call took the name first
        throw;
    }
    const QJsonObject role{
        {"id", id}, {"name", name}, {"description", description}, {"is_default", isDefault}};
    return envelope::ok(QJsonObject{{"role", role}, {"id", id}}, "Role created", 201);
}

qint64 roleOf(Request& req, const QString& param = "rid") {
    const qint64 rid = req.idParam(param);
    if (!sql::scalar("SELECT 1 FROM roles WHERE id = ? AND portfolio_id = ?",
                     {rid, req.membership.portfolioId})
             .isValid())
        throw HttpError{404, "Role not found", {}};
    return rid;
}

Reply updateRole(Request& req) {
    const qint64 pid = req.membership.portfolioId, rid = roleOf(req);
    Validation v(req.body);
    QStringList sets;
    QVariantList values;
    if (v.has("name")) {
        const QString name = v.required("name", kNameLength);
        if (!name.isEmpty() && nameTaken(pid, name, rid))
            v.reject("name", "A role with this name already exists.");
        sets << "name = ?";
        values << name;
    }
    if (v.has("description")) {
        sets << "description = ?";
        values << v.text("description", Validation::kLongText);
    }
    const std::optional<bool> isDefault = v.boolean("is_default");
    v.check();
    try {
        sql::Transaction tx;
        if (isDefault) {
            if (*isDefault) sql::run("UPDATE roles SET is_default = 0 WHERE portfolio_id = ?", {pid});
            sets << "is_default = ?";
            values << (*isDefault ? 1 : 0);
        }
        if (!sets.isEmpty())
            sql::run(QStringLiteral("UPDATE roles SET %1 WHERE id = ?").arg(sets.join(", ")), values << rid);
        tx.commit();
    } catch (const DatabaseError&) {
        if (v.has("name") && nameTaken(pid, v.text("name", kNameLength), rid)) throw nameTakenError();
        throw;
    }
    const auto row =
        sql::one("SELECT id, name, description, is_default, created_at FROM roles WHERE id = ?", {rid});
    return envelope::ok(QJsonObject{{"role", roleJson(*row)}}, "Role updated");
}

// Members holding the role fall back to the baseline of their member role.
Reply deleteRole(Request& req) {
    const qint64 pid = req.membership.portfolioId, rid = roleOf(req);
    if (sql::scalar("SELECT 1 FROM portfolio_members WHERE portfolio_id = ? AND user_id = ? AND role_id = ?",
                    {pid, req.caller.id, rid})
            .isValid())
        throw HttpError{422, "You cannot delete the role you hold yourself", {}};
    sql::run("DELETE FROM roles WHERE id = ?", {rid});
    return envelope::ok(QJsonObject{{"id", rid}}, "Role deleted");
}

QStringList allowedKeys(qint64 rid) {
    QStringList keys;
    for (const QJsonValue& v : sql::all("SELECT permission_key FROM role_permissions WHERE role_id = ? AND "
                                        "allowed = 1 ORDER BY permission_key",
                                        {rid}))
        keys << v.toObject().value("permission_key").toString();
    return keys;
}

Reply rolePermissions(Request& req) {
    const qint64 rid = roleOf(req);
    QJsonArray items;
    for (const QJsonValue& v : sql::all(
             "SELECT permission_key, allowed FROM role_permissions WHERE role_id = ? ORDER BY permission_key",
             {rid}))
        items.append(QJsonObject{{"key", v.toObject().value("permission_key")},
                                 {"allowed", v.toObject().value("allowed").toInteger()}});
    return envelope::ok(QJsonObject{{"items", items}});
}

Reply setRolePermission(Request& req) {
    const qint64 rid = roleOf(req);
    Validation v(req.body);
    const QString key = v.required("permission_key");
    if (!key.isEmpty() && !authorisation::catalogue().contains(key))
        v.reject("permission_key", "Unknown permission.");
    const bool allowed = v.boolean("allowed").value_or(true);
    v.check();
    team_rules::mustHold(req, {key});
    sql::Transaction tx;
    sql::run("DELETE FROM role_permissions WHERE role_id = ? AND permission_key = ?", {rid, key});
    sql::run("INSERT INTO role_permissions (role_id, permission_key, allowed) VALUES (?, ?, ?)",
             {rid, key, allowed ? 1 : 0});
    tx.commit();
    return envelope::ok(QJsonObject{{"role_id", rid}, {"permission_key", key}, {"allowed", allowed}},
                        "Permission saved");
}

qint64 bodyUserId(Validation& v) {
    const std::optional<qint64> id = v.integer("user_id", 1, std::numeric_limits<qint64>::max());
    if (!id) v.reject("user_id", "The user_id field is required.");
    return id.value_or(0);
}

// A role may go to a member whose member role reaches every key it allows, from
// a caller who holds them all.
Reply assignRole(Request& req) {
    Validation v(req.body);
    const qint64 userId = bodyUserId(v);
    const std::optional<qint64> rid = v.integer("role_id", 1, std::numeric_limits<qint64>::max());
    if (!rid) v.reject("role_id", "The role_id field is required.");
    v.check();
    const qint64 pid = req.membership.portfolioId;
    const auto role = sql::one("SELECT name FROM roles WHERE id = ? AND portfolio_id = ?", {*rid, pid});
    if (!role) throw validationError({{"role_id", QJsonArray{"The selected role is invalid."}}});
    const team_rules::Member target = team_rules::otherMember(req, userId);
    const QStringList keys = allowedKeys(*rid);
    team_rules::mustHold(req, keys);
    const int needed = authorisation::rankNeeded(keys);
    if (needed > authorisation::rank(target.role))
        throw validationError(
            {{"role_id",
              QJsonArray{QStringLiteral("The role %1 needs the %2 member role; change the member's role "
                                        "first.")
                             .arg(role->value("name").toString(), authorisation::roleOfRank(needed))}}},
            "The role is above the member's role");
    sql::run("UPDATE portfolio_members SET role_id = ? WHERE portfolio_id = ? AND user_id = ?",
             {*rid, pid, userId});
    return envelope::ok(QJsonObject{{"user_id", userId}, {"role_id", *rid}}, "Role assigned");
}

Reply clearRole(Request& req) {
    Validation v(req.body);
    const qint64 userId = bodyUserId(v);
    v.check();
    team_rules::otherMember(req, userId);
    sql::run("UPDATE portfolio_members SET role_id = NULL WHERE portfolio_id = ? AND user_id = ?",
             {req.membership.portfolioId, userId});
    return envelope::ok(QJsonObject{{"user_id", userId}}, "Role cleared");
}

} // namespace

void registerRoleRoutes(Router& router) {
    const QString base = "/portfolios/:pid/roles";
    router.add("GET", base, Access::portfolio("portfoliocontroller.getroles"), listRoles);
    router.add("POST", base, Access::portfolio("portfoliocontroller.createrole"), createRole);
    router.add("POST", base + "/assign", Access::portfolio("portfoliocontroller.assignrole"), assignRole);
    router.add("POST", base + "/clear", Access::portfolio("portfoliocontroller.assignrole"), clearRole);
    router.add("PATCH", base + "/:rid", Access::portfolio("portfoliocontroller.updaterole"), updateRole);
    router.add("DELETE", base + "/:rid", Access::portfolio("portfoliocontroller.deleterole"), deleteRole);
    router.add("GET", base + "/:rid/permissions", Access::portfolio("portfoliocontroller.getroles"),
               rolePermissions);
    router.add("POST", base + "/:rid/permissions", Access::portfolio("portfoliocontroller.setrolepermission"),
               setRolePermission);
}
