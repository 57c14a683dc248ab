/*
 * Holds the team screens' decisions as plain functions over the service's JSON: who may manage,
 * how invitations and members are described, and how permissions are keyed, grouped and read. They
 * keep no state, and permissionKey is the shared base, so definitions and a role's allowed entries
 * are matched by the same key.
 */
#include "TeamRules.h"

#include <QMap>

namespace team_rules {

bool canManage(const QString& role) {
    const QString r = role.toLower();
    return r == "owner" || r == "admin" || r == "administrator";
}

// Only text counts as a role here: a number reads as an empty string and the next source is tried.
QString currentRole(const QJsonObject& portfolio, const QJsonObject& user) {
    for (const QString& role : {portfolio.value("role").toString(), user.value("portfolio_role").toString(),
                                user.value("role").toString()})
        if (!role.isEmpty()) return role;
    return {};
}

// The order decides when several dates are set: a revoked invitation stays "Revoked" even if it
// was accepted or has expired. An expiry equal to now, or one that cannot be parsed, leaves it
// "Pending".
QString invitationStatus(const QJsonObject& invitation, const QDateTime& now) {
    auto set = [&](const char* key) {
        const QJsonValue v = invitation.value(key);
        return !v.isNull() && !v.isUndefined() && !v.toString().isEmpty();
    };
    if (set("revoked_at")) return "Revoked";
    if (set("accepted_at")) return "Accepted";
    if (set("expires_at")) {
        const QDateTime expires =
            QDateTime::fromString(invitation.value("expires_at").toString(), Qt::ISODateWithMs);
        if (expires.isValid() && expires < now) return "Expired";
    }
    return "Pending";
}

// Falls from the name to the email to the id, as in "User #7".
QString memberLabel(const QJsonObject& m) {
    const QString name = (m.value("first_name").toString() + ' ' + m.value("last_name").toString()).trimmed();
    if (!name.isEmpty()) return name;
    if (!m.value("email").toString().isEmpty()) return m.value("email").toString();
    return QStringLiteral("User #%1").arg(m.value("id").toInteger());
}

// Without a key of its own, controller "invoices" and method "view" give "invoices.view".
QString permissionKey(const QJsonObject& d) {
    const QString key = d.value("key").toString();
    return key.isEmpty() ? d.value("controller").toString() + '.' + d.value("method").toString() : key;
}

QStringList permissionKeys(const QJsonArray& definitions) {
    QStringList keys;
    for (const QJsonValue& v : definitions)
        keys << permissionKey(v.toObject());
    return keys;
}

// Groups come out sorted by name because of the QMap, while definitions keep their order within a
// group. Without a controller, the key "billing.view" goes to "billing", and a key with no dot to
// "Other".
QList<QPair<QString, QJsonArray>> permissionGroups(const QJsonArray& definitions) {
    QMap<QString, QJsonArray> byName;
    for (const QJsonValue& v : definitions) {
        const QJsonObject d = v.toObject();
        QString group = d.value("controller").toString();
        if (group.isEmpty() && permissionKey(d).contains('.')) group = permissionKey(d).section('.', 0, 0);
        if (group.isEmpty()) group = "Other";
        byName[group].append(d);
    }
    QList<QPair<QString, QJsonArray>> out;
    for (auto it = byName.begin(); it != byName.end(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

QString groupLabel(const QString& group) {
    QString l = group;
    // 10 is the length of "controller": "teamController" becomes "Team". A group named just
    // "Controller" would end up empty, so it is shown unchanged.
    if (l.endsWith("controller", Qt::CaseInsensitive)) l.chop(10);
    return l.isEmpty() ? group : QString(l.at(0).toUpper()) + l.mid(1);
}

// A bare string is an allowed key in itself. An object counts only when "allowed" is 1, true, "1"
// or "true", so a missing flag means not allowed.
QSet<QString> allowedKeys(const QJsonArray& entries) {
    QSet<QString> keys;
    for (const QJsonValue& v : entries) {
        if (v.isString()) {
            keys.insert(v.toString());
            continue;
        }
        const QJsonObject o = v.toObject();
        const QJsonValue a = o.value("allowed");
        if (a == QJsonValue(1) || a == QJsonValue(true) || a == QJsonValue("1") || a == QJsonValue("true"))
            keys.insert(permissionKey(o));
    }
    return keys;
}

} // namespace team_rules
