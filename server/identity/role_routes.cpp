// A portfolio's roles, the permissions each allows, and which member holds which.
#include "Authorisation.h"
#include "RoleRecords.h"
#include "TeamRules.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {
constexpr int kNameLength = 100;

Reply listRoles(Request& req) {
    const QJsonArray roles = role_records::all(req.membership.portfolioId);
    return envelope::ok(QJsonObject{{"roles", roles}, {"items", roles}});
}

using role_records::nameTaken;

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
        id = role_records::create(pid, name, description, isDefault);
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
    if (!role_records::role(req.membership.portfolioId, rid)) throw HttpError{404, "Role not found", {}};
    return rid;
}

Reply updateRole(Request& req) {
    const qint64 pid = req.membership.portfolioId, rid = roleOf(req);
    Validation v(req.body);
    role_records::Change change;
    if (v.has("name")) {
        change.name = v.required("name", kNameLength);
        if (!change.name->isEmpty() && nameTaken(pid, *change.name, rid))
            v.reject("name", "A role with this name already exists.");
    }
    if (v.has("description")) change.description = v.text("description", Validation::kLongText);
    change.isDefault = v.boolean("is_default");
    v.check();
    try {
        role_records::update(pid, rid, change);
    } catch (const DatabaseError&) {
        if (change.name && nameTaken(pid, *change.name, rid)) throw nameTakenError();
        throw;
    }
    return envelope::ok(QJsonObject{{"role", *role_records::role(pid, rid)}}, "Role updated");
}

// Members holding the role fall back to the baseline of their member role.
Reply deleteRole(Request& req) {
    const qint64 pid = req.membership.portfolioId, rid = roleOf(req);
    if (role_records::heldBy(pid, req.caller.id, rid))
        throw HttpError{422, "You cannot delete the role you hold yourself", {}};
    // Its members never gain by the deletion: they move to the portfolio's default role, else to
    // the lowest member role, and the reply says so.
    const role_records::Moved moved = role_records::removeMovingMembers(pid, rid);
    QString message = "Role deleted";
    if (moved.members > 0)
        message += QStringLiteral(": %1 %2 %3 %4 now.")
                       .arg(moved.members)
                       .arg(moved.members == 1 ? "member" : "members", moved.members == 1 ? "holds" : "hold",
                            moved.to);
    return envelope::ok(QJsonObject{{"id", rid}, {"members_moved", moved.members}, {"moved_to", moved.to}},
                        message);
}

Reply rolePermissions(Request& req) {
    return envelope::ok(QJsonObject{{"items", role_records::permissions(roleOf(req))}});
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
    role_records::setPermission(rid, key, allowed);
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
    const auto role = role_records::role(pid, *rid);
    if (!role) throw validationError({{"role_id", QJsonArray{"The selected role is invalid."}}});
    const team_rules::Member target = team_rules::otherMember(req, userId);
    const QStringList keys = role_records::allowedKeys(*rid);
    team_rules::mustHold(req, keys);
    const int needed = authorisation::rankNeeded(keys);
    if (needed > authorisation::rank(target.role))
        throw validationError(
            {{"role_id",
              QJsonArray{QStringLiteral("The role %1 needs the %2 member role; change the member's role "
                                        "first.")
                             .arg(role->value("name").toString(), authorisation::roleOfRank(needed))}}},
            "The role is above the member's role");
    role_records::assign(pid, userId, *rid);
    return envelope::ok(QJsonObject{{"user_id", userId}, {"role_id", *rid}}, "Role assigned");
}

Reply clearRole(Request& req) {
    Validation v(req.body);
    const qint64 userId = bodyUserId(v);
    v.check();
    team_rules::otherMember(req, userId);
    role_records::assign(req.membership.portfolioId, userId, std::nullopt);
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
