#include "Backup.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <sqlite3.h>

namespace backup {
namespace {
// Copies every page of one SQLite database into another, retrying while a writer holds a lock.
QString copySqlite(const QString& from, const QString& to, bool toMustExist) {
    sqlite3 *source = nullptr, *target = nullptr;
    auto close = [&] {
        sqlite3_close(source);
        sqlite3_close(target);
    };
    if (sqlite3_open_v2(from.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        close();
        return "cannot open " + from;
    }
    const int targetFlags = SQLITE_OPEN_READWRITE | (toMustExist ? 0 : SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(to.toUtf8().constData(), &target, targetFlags, nullptr) != SQLITE_OK) {
        close();
        return "cannot open " + to;
    }
    sqlite3_busy_timeout(source, 5000);
    sqlite3_busy_timeout(target, 5000);
    sqlite3_backup* b = sqlite3_backup_init(target, "main", source, "main");
    if (!b) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(target));
        close();
        return error;
    }
    int rc;
    do {
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errstr(rc));
    close();
    return error;
}

QProcessEnvironment pgEnvironment(const DatabaseConfig& c) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", c.pgHost);
    env.insert("PGPORT", QString::number(c.pgPort));
    env.insert("PGUSER", c.pgUser);
    env.insert("PGDATABASE", c.pgName);
    if (!c.pgPassword.isEmpty()) env.insert("PGPASSWORD", c.pgPassword);
    return env;
}

QString runTool(const DatabaseConfig& c, const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessEnvironment(pgEnvironment(c));
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) return program + " is not installed (apt-get install postgresql-client)";
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + ": " + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return {};
}
} // namespace

QString make(const DatabaseConfig& config, const QString& file) {
    const QString partial = file + ".partial";
    QFile::remove(partial);
    const QString error =
        config.driver == "postgres"
            ? runTool(config, "pg_dump", {"--format=custom", "--no-owner", "--file", partial})
            : copySqlite(config.sqlitePath, partial, false);
    if (!error.isEmpty()) {
        QFile::remove(partial);
        return error;
    }
    QFile::remove(file);
    if (!QFile::rename(partial, file)) return "cannot write " + file;
    return {};
}

QString restore(const DatabaseConfig& config, const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return "cannot read " + file;
    const QByteArray head = in.read(16);
    in.close();
    if (config.driver == "postgres") {
        if (!head.startsWith("PGDMP")) return file + " is no PostgreSQL backup of this service";
        return runTool(config, "pg_restore",
                       {"--clean", "--if-exists", "--no-owner", "--single-transaction", "--dbname",
                        config.pgName, file});
    }
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return file + " is no SQLite backup of this service";
    if (!QFileInfo::exists(config.sqlitePath)) {
        QFile target(config.sqlitePath);
        if (!target.open(QIODevice::WriteOnly)) return "cannot create " + config.sqlitePath;
    }
    return copySqlite(file, config.sqlitePath, true);
}
} // namespace backup
