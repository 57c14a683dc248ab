// The permission catalogue, what a member holds, per-member and default grants.
#include "Authorisation.h"
#include "GrantRecords.h"
#include "Permissions.h"
#include "TeamRules.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"

#include <QJsonArray>

namespace {

Reply definitions(Request&) {
    QJsonArray items;
    for (const QString& key : authorisation::catalogue()) {
        const qsizetype dot = key.indexOf('.');
        items.append(QJsonObject{{"key", key},
                                 {"controller", key.left(dot)},
                                 {"method", key.mid(dot + 1)},
                                 {"description", permissions::find(key)->description},
                                 {"minimum_role", authorisation::roleOfRank(authorisation::rankNeeded(key))},
                                 {"held_from", authorisation::roleOfRank(authorisation::rankHolding(key))}});
    }
    return envelope::ok(QJsonObject{{"items", items}, {"definitions", items}});
}

Reply effective(Request& req) {
    qint64 userId = req.caller.id;
    if (!req.queryValue("user_id").isEmpty()) {
        bool ok = false;
        userId = req.queryValue("user_id").toLongLong(&ok);
        if (!ok) throw HttpError{404, "User not found in this portfolio", {}};
        team_rules::member(req.membership.portfolioId, userId);
    }
    return envelope::ok(QJsonObject{{"user_id", userId},
                                    {"permissions", QJsonArray::fromStringList(authorisation::effective(
                                                        req.membership.portfolioId, userId))}});
}

// A permission_key from the catalogue and allowed (true when missing).
std::pair<QString, bool> keyAndState(const QJsonObject& body) {
    Validation v(body);
    const QString key = v.required("permission_key");
    if (!key.isEmpty() && !authorisation::catalogue().contains(key))
        v.reject("permission_key", "Unknown permission.");
    const std::optional<bool> allowed = v.boolean("allowed");
    v.check();
    return {key, allowed.value_or(true)};
}

Reply grantToMember(Request& req) {
    Validation v(req.body);
    const std::optional<qint64> userId = v.integer("user_id", 1, std::numeric_limits<qint64>::max());
    if (!userId) v.reject("user_id", "The user_id field is required.");
    v.check();
    const auto [key, allowed] = keyAndState(req.body);
    const qint64 pid = req.membership.portfolioId;
    const team_rules::Member target = team_rules::otherMember(req, *userId);
    team_rules::mustHold(req, {key});
    const int needed = authorisation::rankNeeded(key);
    if (allowed && needed > authorisation::rank(target.role))
        throw validationError(
            {{"permission_key",
              QJsonArray{QStringLiteral("A member with the %1 role cannot hold this permission; "
                                        "change their role first.")
                             .arg(target.role)}}},
            "This permission is above the member's role");
    grant_records::setForMember(pid, *userId, key, allowed);
    return envelope::ok(QJsonObject{{"user_id", *userId}, {"permission_key", key}, {"allowed", allowed}},
                        allowed ? "Permission granted" : "Permission revoked");
}

// Default grants reach every member up to what their member role allows.
Reply grantDefault(Request& req) {
    const auto [key, allowed] = keyAndState(req.body);
    team_rules::mustHold(req, {key});
    grant_records::setDefaults(req.membership.portfolioId, {key}, allowed);
    return envelope::ok(QJsonObject{{"permission_key", key}, {"allowed", allowed}},
                        allowed ? "Default permission granted" : "Default permission revoked");
}

// Every permission the caller holds becomes a default grant.
Reply grantAll(Request& req) {
    const QStringList held = req.membership.isOwner
                                 ? authorisation::catalogue()
                                 : authorisation::effective(req.membership.portfolioId, req.caller.id);
    grant_records::setDefaults(req.membership.portfolioId, held, true);
    return envelope::ok(QJsonObject{{"granted", held.size()}}, "All permissions granted");
}

} // namespace

void registerPermissionRoutes(Router& router) {
    const QString base = "/portfolios/:pid/permissions";
    router.add("GET", base + "/definitions", Access::portfolio("portfoliocontroller.getpermissions"),
               definitions);
    router.add("GET", base + "/effective", Access::portfolio("portfoliocontroller.getpermissions"),
               effective);
    router.add("POST", base + "/user/grant", Access::portfolio("portfoliocontroller.grantuserpermission"),
               grantToMember);
    router.add("POST", base + "/grant", Access::portfolio("portfoliocontroller.grantpermission"),
               grantDefault);
    router.add("POST", base + "/grant-all", Access::portfolio("portfoliocontroller.grantpermission"),
               grantAll);
}
