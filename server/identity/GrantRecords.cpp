#include "GrantRecords.h"

#include "storage/Database.h"

namespace grant_records {

void setForMember(qint64 pid, qint64 uid, const QString& key, bool allowed) {
    sql::Transaction tx;
    sql::run("DELETE FROM member_permissions WHERE portfolio_id = ? AND user_id = ? AND permission_key = ?",
             {pid, uid, key});
    sql::run(
        "INSERT INTO member_permissions (portfolio_id, user_id, permission_key, allowed) VALUES (?, ?, ?, ?)",
        {pid, uid, key, allowed ? 1 : 0});
    tx.commit();
}

void setDefaults(qint64 pid, const QStringList& keys, bool allowed) {
    sql::Transaction tx;
    for (const QString& key : keys) {
        sql::run("DELETE FROM portfolio_permissions WHERE portfolio_id = ? AND permission_key = ?",
                 {pid, key});
        sql::run("INSERT INTO portfolio_permissions (portfolio_id, permission_key, allowed) VALUES (?, ?, ?)",
                 {pid, key, allowed ? 1 : 0});
    }
    tx.commit();
}

} // namespace grant_records
