#include "MemberRecords.h"

#include "core/Clock.h"
#include "storage/Database.h"

namespace member_records {
namespace {
const QString kInvitationSelect =
    "SELECT i.id, i.portfolio_id, i.email, i.role, i.role_id, r.name AS role_title, i.token_sealed, "
    "i.created_at, i.expires_at, "
    "i.accepted_at, i.revoked_at FROM invitations i LEFT JOIN roles r ON r.id = i.role_id";
} // namespace

QJsonArray members(qint64 pid) {
    QJsonArray out;
    for (const QJsonValue& v :
         sql::all("SELECT u.id, u.first_name, u.last_name, u.email, u.global_role, m.role, m.role_id "
                  "FROM portfolio_members m JOIN users u ON u.id = m.user_id "
                  "WHERE m.portfolio_id = ? ORDER BY u.id",
                  {pid})) {
        QJsonObject m = v.toObject();
        m.insert("name",
                 (m.value("first_name").toString() + ' ' + m.value("last_name").toString()).trimmed());
        m.insert("portfolio_role", m.value("role"));
        out.append(m);
    }
    return out;
}

bool isMember(qint64 pid, qint64 uid) {
    return sql::scalar("SELECT 1 FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?", {pid, uid})
        .isValid();
}

bool hasMemberWithEmail(qint64 pid, const QString& email) {
    return sql::scalar(
               "SELECT 1 FROM portfolio_members m JOIN users u ON u.id = m.user_id WHERE m.portfolio_id "
               "= ? AND LOWER(u.email) = ?",
               {pid, email})
        .isValid();
}

bool hasUserWithEmail(const QString& email) {
    return sql::scalar("SELECT 1 FROM users WHERE LOWER(email) = ?", {email}).isValid();
}

void setMemberRole(qint64 pid, qint64 uid, const QString& role) {
    sql::run("UPDATE portfolio_members SET role = ? WHERE portfolio_id = ? AND user_id = ?",
             {role, pid, uid});
}

void remove(qint64 pid, qint64 uid) {
    sql::Transaction tx;
    sql::run("DELETE FROM member_permissions WHERE portfolio_id = ? AND user_id = ?", {pid, uid});
    sql::run("DELETE FROM portfolio_members WHERE portfolio_id = ? AND user_id = ?", {pid, uid});
    tx.commit();
}

void join(qint64 pid, qint64 uid, const QString& role, const QVariant& roleId) {
    sql::run("INSERT INTO portfolio_members (portfolio_id, user_id, role, role_id, created_at) VALUES "
             "(?, ?, ?, ?, ?)",
             {pid, uid, role, roleId, clock_text::now()});
}

qint64 createUser(const QString& email, const QString& passwordHash, const QString& first,
                  const QString& last) {
    const QString now = clock_text::now();
    return sql::insert(
        "INSERT INTO users (email, password_hash, first_name, last_name, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {email, passwordHash, first, last, now, now});
}

QVariant roleInPortfolio(qint64 pid, qint64 roleId) {
    return sql::scalar("SELECT id FROM roles WHERE id = ? AND portfolio_id = ?", {roleId, pid});
}

QVariant defaultRole(qint64 pid) {
    return sql::scalar("SELECT id FROM roles WHERE portfolio_id = ? AND is_default = 1 ORDER BY id LIMIT 1",
                       {pid});
}

QStringList roleKeys(const QVariant& roleId) {
    QStringList keys;
    if (roleId.isValid() && !roleId.isNull())
        for (const QJsonValue& v : sql::all(
                 "SELECT permission_key FROM role_permissions WHERE role_id = ? AND allowed = 1", {roleId}))
            keys << v.toObject().value("permission_key").toString();
    return keys;
}

QString tradingName(qint64 pid) {
    return sql::scalar("SELECT trading_name FROM portfolios WHERE id = ?", {pid}).toString();
}

QJsonObject invitation(qint64 id) {
    return sql::one(kInvitationSelect + QString(" WHERE i.id = ?"), {id}).value_or(QJsonObject{});
}

QJsonArray invitations(qint64 pid) {
    return sql::all(kInvitationSelect + QString(" WHERE i.portfolio_id = ? ORDER BY i.id DESC"), {pid});
}

std::optional<QJsonObject> invitationByDigest(const QString& digest) {
    return sql::one("SELECT id, portfolio_id, email, role, role_id, expires_at, accepted_at, revoked_at "
                    "FROM invitations WHERE token_hash = ?",
                    {digest});
}

bool hasOpenInvitation(qint64 pid, const QString& email) {
    return sql::scalar("SELECT 1 FROM invitations WHERE portfolio_id = ? AND email = ? AND accepted_at "
                       "IS NULL AND revoked_at IS NULL",
                       {pid, email})
        .isValid();
}

qint64 addInvitation(qint64 pid, const QString& email, const QString& role, const QVariant& roleId,
                     const QString& digest, const QString& sealed, qint64 invitedBy,
                     const QString& expiresAt) {
    return sql::insert(
        "INSERT INTO invitations (portfolio_id, email, role, role_id, token_hash, token_sealed, "
        "invited_by, created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {pid, email, role, roleId, digest, sealed, invitedBy, clock_text::now(), expiresAt});
}

bool extendInvitation(qint64 id, const QString& expiresAt) {
    return sql::run(
               "UPDATE invitations SET expires_at = ? WHERE id = ? AND accepted_at IS NULL AND revoked_at "
               "IS NULL",
               {expiresAt, id})
               .numRowsAffected() == 1;
}

bool revokeInvitation(qint64 id, const QString& at) {
    return sql::run(
               "UPDATE invitations SET revoked_at = ? WHERE id = ? AND accepted_at IS NULL AND revoked_at "
               "IS NULL",
               {at, id})
               .numRowsAffected() == 1;
}

bool claimInvitation(qint64 id, const QString& at) {
    return sql::run("UPDATE invitations SET accepted_at = ? WHERE id = ? AND accepted_at IS NULL AND "
                    "revoked_at IS NULL AND expires_at > ?",
                    {at, id, at})
               .numRowsAffected() == 1;
}
} // namespace member_records
