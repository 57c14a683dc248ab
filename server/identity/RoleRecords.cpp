/*
 * Stores a portfolio's roles, the permission keys each one names and the members' links to them.
 * Wherever a role becomes the default, the flag is first cleared across the portfolio in the same
 * transaction, which keeps at most one default. Several functions work on a role id alone, so
 * callers should first use role() to confirm that the role belongs to the portfolio.
 */
#include "RoleRecords.h"

#include "core/Clock.h"
#include "storage/Database.h"

namespace role_records {
namespace {
const QString kSelect = QStringLiteral("SELECT id, name, description, is_default, created_at FROM roles ");

// The flag is stored as 0 or 1 and leaves here as a JSON boolean.
QJsonObject roleJson(QJsonObject r) {
    r.insert("is_default", r.value("is_default").toInteger() != 0);
    return r;
}
} // namespace

QJsonArray all(qint64 pid) {
    QJsonArray roles;
    for (const QJsonValue& v : sql::all(kSelect + "WHERE portfolio_id = ? ORDER BY id", {pid}))
        roles.append(roleJson(v.toObject()));
    return roles;
}

std::optional<QJsonObject> role(qint64 pid, qint64 rid) {
    // Both ids must match, so another portfolio's role reads as not found.
    const auto row = sql::one(kSelect + "WHERE id = ? AND portfolio_id = ?", {rid, pid});
    if (!row) return std::nullopt;
    return roleJson(*row);
}

// When renaming, exceptId is the role's own id, so that changing "staff" to "Staff" does not clash
// with itself.
bool nameTaken(qint64 pid, const QString& name, qint64 exceptId) {
    return sql::scalar("SELECT 1 FROM roles WHERE portfolio_id = ? AND LOWER(name) = LOWER(?) AND id <> ?",
                       {pid, name, exceptId})
        .isValid();
}

qint64 create(qint64 pid, const QString& name, const QString& description, bool isDefault) {
    sql::Transaction tx;
    // Has to run before the insert, or it would clear the new role's flag too.
    if (isDefault) sql::run("UPDATE roles SET is_default = 0 WHERE portfolio_id = ?", {pid});
    const qint64 id =
        sql::insert("INSERT INTO roles (portfolio_id, name, description, is_default, created_at) VALUES "
                    "(?, ?, ?, ?, ?)",
                    {pid, name, description, isDefault ? 1 : 0, clock_text::now()});
    tx.commit();
    return id;
}

// Only the fields set in the change are written; an empty change writes nothing. The portfolio id
// serves just to clear the other defaults, as the update itself goes by role id.
void update(qint64 pid, qint64 rid, const Change& change) {
    QStringList sets;
    QVariantList values;
    if (change.name) {
        sets << "name = ?";
        values << *change.name;
    }
    if (change.description) {
        sets << "description = ?";
        values << *change.description;
    }
    sql::Transaction tx;
    if (change.isDefault) {
        // Setting false touches this role alone and may leave the portfolio without a default.
        if (*change.isDefault) sql::run("UPDATE roles SET is_default = 0 WHERE portfolio_id = ?", {pid});
        sets << "is_default = ?";
        values << (*change.isDefault ? 1 : 0);
    }
    // the columns named are this function's own, never the caller's text
    if (!sets.isEmpty())
        sql::run(QStringLiteral("UPDATE roles SET %1 WHERE id = ?").arg(sets.join(", ")), values << rid);
    tx.commit();
}

void remove(qint64 rid) {
    sql::run("DELETE FROM roles WHERE id = ?", {rid});
}

// If "Staff" is the default and three members hold the role being deleted, they get Staff's id,
// and the answer is 3 and "the role Staff". With no other default they become viewers.
Moved removeMovingMembers(qint64 pid, qint64 rid) {
    sql::Transaction tx;
    Moved moved;
    // The role being deleted is excluded, since it may itself be the default and cannot receive
    // its own members.
    const auto fallback = sql::one("SELECT id, name FROM roles WHERE portfolio_id = ? AND is_default = 1 AND "
                                   "id <> ? ORDER BY id LIMIT 1",
                                   {pid, rid});
    if (fallback) {
        moved.members =
            sql::run("UPDATE portfolio_members SET role_id = ? WHERE portfolio_id = ? AND role_id = ?",
                     {fallback->value("id").toInteger(), pid, rid})
                .numRowsAffected();
        moved.to = "the role " + fallback->value("name").toString();
    } else {
        // Clearing role_id alone would leave an editor with the full editor rank that the custom
        // role may have narrowed, so the member role drops too. Owners are left out and not
        // counted, so none is demoted.
        moved.members = sql::run("UPDATE portfolio_members SET role = 'viewer', role_id = NULL WHERE "
                                 "portfolio_id = ? AND role_id = ? AND role <> 'owner'",
                                 {pid, rid})
                            .numRowsAffected();
        moved.to = "the viewer member role";
    }
    // Comes after the move, which finds the members by the id of the role about to go.
    remove(rid);
    tx.commit();
    return moved;
}

bool heldBy(qint64 pid, qint64 uid, qint64 rid) {
    return sql::scalar(
               "SELECT 1 FROM portfolio_members WHERE portfolio_id = ? AND user_id = ? AND role_id = ?",
               {pid, uid, rid})
        .isValid();
}

// Keys stored as refused are left out here; permissions() lists them too, with 0.
QStringList allowedKeys(qint64 rid) {
    QStringList keys;
    for (const QJsonValue& v : sql::all("SELECT permission_key FROM role_permissions WHERE role_id = ? AND "
                                        "allowed = 1 ORDER BY permission_key",
                                        {rid}))
        keys << v.toObject().value("permission_key").toString();
    return keys;
}

QJsonArray permissions(qint64 rid) {
    QJsonArray items;
    for (const QJsonValue& v : sql::all(
             "SELECT permission_key, allowed FROM role_permissions WHERE role_id = ? ORDER BY permission_key",
             {rid}))
        items.append(QJsonObject{{"key", v.toObject().value("permission_key")},
                                 {"allowed", v.toObject().value("allowed").toInteger()}});
    return items;
}

// Deleting first leaves one row for the key whether or not it was there before. A refusal is kept
// as a row with 0, not as a missing row.
void setPermission(qint64 rid, const QString& key, bool allowed) {
    sql::Transaction tx;
    sql::run("DELETE FROM role_permissions WHERE role_id = ? AND permission_key = ?", {rid, key});
    sql::run("INSERT INTO role_permissions (role_id, permission_key, allowed) VALUES (?, ?, ?)",
             {rid, key, allowed ? 1 : 0});
    tx.commit();
}

// With no role id the column becomes NULL and the member role stays as it was. For a user who is
// not a member nothing changes and no error is raised.
void assign(qint64 pid, qint64 uid, std::optional<qint64> rid) {
    sql::run("UPDATE portfolio_members SET role_id = ? WHERE portfolio_id = ? AND user_id = ?",
             {rid ? QVariant(*rid) : QVariant(), pid, uid});
}
} // namespace role_records
