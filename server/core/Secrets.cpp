#include "Secrets.h"

#include "storage/Database.h"

#include <sodium.h>

namespace secrets {

QByteArray serverKey(const QByteArray& configured) {
    if (!configured.isEmpty()) return configured;
    const QVariant stored = sql::scalar("SELECT value FROM server_secrets WHERE name = 'server_key'");
    if (stored.isValid()) return QByteArray::fromBase64(stored.toString().toLatin1());
    QByteArray key(32, Qt::Uninitialized);
    randombytes_buf(key.data(), key.size());
    // Two servers starting together: the first insert wins and both read it back.
    const QString insert =
        database::isPostgres()
            ? "INSERT INTO server_secrets (name, value) VALUES ('server_key', ?) ON CONFLICT DO NOTHING"
            : "INSERT OR IGNORE INTO server_secrets (name, value) VALUES ('server_key', ?)";
    sql::run(insert, {QString::fromLatin1(key.toBase64())});
    return QByteArray::fromBase64(
        sql::scalar("SELECT value FROM server_secrets WHERE name = 'server_key'").toString().toLatin1());
}

} // namespace secrets
