#pragma once
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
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
// Every definition's key, in order.
QStringList permissionKeys(const QJsonArray& definitions);
// The definitions grouped by controller (else the key's first part, else
// "Other"), groups sorted by name.
QList<QPair<QString, QJsonArray>> permissionGroups(const QJsonArray& definitions);
// A group's label: its name without a trailing "Controller" (any case).
QString groupLabel(const QString& group);
// The keys a role's permission entries allow: plain keys, or objects whose
// `allowed` is 1, true, "1" or "true".
QSet<QString> allowedKeys(const QJsonArray& entries);
// Only "DELETE", exactly, confirms removing a member.
inline bool removalConfirmed(const QString& typed) {
    return typed == "DELETE";
}
} // namespace team_rules
