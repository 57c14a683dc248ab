#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QString>

// What the team screens decide for themselves; the service decides again.
namespace team_rules {
// Owners and administrators manage members, invitations and roles.
bool canManage(const QString& role);
// The signed-in user's role in the current portfolio: the portfolio's role,
// else the user's portfolio_role, else the user's role.
QString currentRole(const QJsonObject& portfolio, const QJsonObject& user);
// "Revoked", "Accepted", "Expired" or "Pending", the first that applies.
QString invitationStatus(const QJsonObject& invitation,
                         const QDateTime& now = QDateTime::currentDateTimeUtc());
// A member as lists show one: first and last name, else the e-mail, else "User #{id}".
QString memberLabel(const QJsonObject& member);
// A permission definition's key: its `key`, else `controller` and `method` joined by ".".
QString permissionKey(const QJsonObject& definition);
// Only "DELETE", exactly, confirms removing a member.
inline bool removalConfirmed(const QString& typed) {
    return typed == "DELETE";
}
} // namespace team_rules
