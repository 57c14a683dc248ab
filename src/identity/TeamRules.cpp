#include "TeamRules.h"

namespace team_rules {

bool canManage(const QString& role) {
    const QString r = role.toLower();
    return r == "owner" || r == "admin" || r == "administrator";
}

QString currentRole(const QJsonObject& portfolio, const QJsonObject& user) {
    for (const QString& role : {portfolio.value("role").toString(), user.value("portfolio_role").toString(),
                                user.value("role").toString()})
        if (!role.isEmpty()) return role;
    return {};
}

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

QString memberLabel(const QJsonObject& m) {
    const QString name = (m.value("first_name").toString() + ' ' + m.value("last_name").toString()).trimmed();
    if (!name.isEmpty()) return name;
    if (!m.value("email").toString().isEmpty()) return m.value("email").toString();
    return QStringLiteral("User #%1").arg(m.value("id").toInteger());
}

QString permissionKey(const QJsonObject& d) {
    const QString key = d.value("key").toString();
    return key.isEmpty() ? d.value("controller").toString() + '.' + d.value("method").toString() : key;
}

} // namespace team_rules
