#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A portfolio's roles as stored, the permissions each allows, and which member holds which.
// A role's name is unique in its portfolio ignoring case; at most one role is the default.
namespace role_records {
QJsonArray all(qint64 portfolioId);
// The role (id, name, description, is_default, created_at), or nothing when the portfolio has none
// of this id.
std::optional<QJsonObject> role(qint64 portfolioId, qint64 roleId);
bool nameTaken(qint64 portfolioId, const QString& name, qint64 exceptId = 0);
// Making a role the default takes it from the others, in the same transaction.
qint64 create(qint64 portfolioId, const QString& name, const QString& description, bool isDefault);
struct Change {
    std::optional<QString> name, description;
    std::optional<bool> isDefault;
};
void update(qint64 portfolioId, qint64 roleId, const Change& change);
void remove(qint64 roleId);
// Deletes a role, first moving the members who hold it to the portfolio's default role (when that
// is another), else to the viewer member role without a custom role: nobody gains access by it.
struct Moved {
    int members = 0;
    QString to; // "the role Staff" or "the viewer member role"
};
Moved removeMovingMembers(qint64 portfolioId, qint64 roleId);
// Whether this member holds this role.
bool heldBy(qint64 portfolioId, qint64 userId, qint64 roleId);

// The keys the role allows, sorted; and every key it names with its state (key, allowed 1/0).
QStringList allowedKeys(qint64 roleId);
QJsonArray permissions(qint64 roleId);
void setPermission(qint64 roleId, const QString& key, bool allowed);

// Gives a member a role, or takes it away (nothing).
void assign(qint64 portfolioId, qint64 userId, std::optional<qint64> roleId);
} // namespace role_records
