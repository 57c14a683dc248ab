#include "Database.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

namespace {
DatabaseConfig g_config;
QAtomicInteger<int> g_counter = 0;

struct ThreadConnection {
    QString name;
    ~ThreadConnection() {
        if (name.isEmpty()) return;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};
thread_local ThreadConnection t_connection;

QSqlDatabase open() {
    const QString name = QStringLiteral("norvy-%1").arg(g_counter.fetchAndAddRelaxed(1));
    QSqlDatabase db;
    if (database::isPostgres()) {
        db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(g_config.pgHost);
        db.setPort(g_config.pgPort);
        db.setDatabaseName(g_config.pgName);
        db.setUserName(g_config.pgUser);
        db.setPassword(g_config.pgPassword);
    } else {
        db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(g_config.sqlitePath);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    }
    if (!db.open()) throw DatabaseError("cannot open database: " + db.lastError().text().toStdString());
    t_connection.name = name;
    if (!database::isPostgres()) {
        QSqlQuery q(db);
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA synchronous=NORMAL"})
            if (!q.exec(pragma)) throw DatabaseError("cannot set up database: " + q.lastError().text().toStdString());
    }
    return db;
}

QString dialect(QString statement) {
    const bool pg = database::isPostgres();
    statement.replace("{{ID}}", pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT");
    statement.replace("{{BLOB}}", pg ? "BYTEA" : "BLOB");
    return statement;
}

QJsonValue toJson(const QVariant& v) {
    if (v.isNull()) return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QJsonValue(v.toLongLong());
    case QMetaType::Double: return QJsonValue(v.toDouble());
    case QMetaType::Bool: return QJsonValue(v.toBool());
    default: return QJsonValue(v.toString());
    }
}
} // namespace

namespace database {

void configure(const DatabaseConfig& config) { g_config = config; }

bool isPostgres() { return g_config.driver == "postgres"; }

QSqlDatabase connection() {
    if (!t_connection.name.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(t_connection.name, false);
        if (db.isOpen()) return db;
        const QString old = t_connection.name;
        t_connection.name.clear();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(old);
    }
    return open();
}

void migrate() {
    sql::run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)");
    if (isPostgres()) sql::run("SELECT pg_advisory_lock(742911)"); // several servers may start at once
    // Every numbered file under migrations/ is compiled in; they run in the order of their numbers.
    const QStringList names = QDir(":/migrations").entryList({"*.sql"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = ":/migrations/" + name;
        const int version = QRegularExpression("(\\d{4})_").match(path).captured(1).toInt();
        if (sql::scalar("SELECT COUNT(*) FROM schema_migrations WHERE version = ?", {version}).toInt() > 0) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw DatabaseError("missing migration " + path.toStdString());
        const QString text = dialect(QString::fromUtf8(file.readAll()));
        sql::Transaction tx;
        for (const QString& statement : text.split(QRegularExpression(";\\s*\\n"), Qt::SkipEmptyParts)) {
            QString s = statement;
            s.remove(QRegularExpression("^\\s*--[^\\n]*\\n", QRegularExpression::MultilineOption));
            if (s.trimmed().isEmpty()) continue;
            sql::run(s);
        }
        sql::run("INSERT INTO schema_migrations (version, applied_at) VALUES (?, CURRENT_TIMESTAMP)", {version});
        tx.commit();
    }
    if (isPostgres()) sql::run("SELECT pg_advisory_unlock(742911)");
}

} // namespace database

namespace sql {

QSqlQuery run(const QString& statement, const QVariantList& binds) {
    QSqlQuery query(database::connection());
    if (binds.isEmpty()) { // statements without values (schema changes cannot be prepared on PostgreSQL)
        if (!query.exec(statement)) throw DatabaseError("statement failed: " + query.lastError().text().toStdString());
        return query;
    }
    if (!query.prepare(statement))
        throw DatabaseError("prepare failed: " + query.lastError().text().toStdString());
    // A null text is bound as empty text; only an invalid QVariant() binds SQL NULL.
    for (const QVariant& v : binds)
        query.addBindValue(v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
    if (!query.exec()) throw DatabaseError("statement failed: " + query.lastError().text().toStdString());
    return query;
}

QJsonObject rowToJson(const QSqlQuery& query) {
    const QSqlRecord rec = query.record();
    QJsonObject obj;
    for (int i = 0; i < rec.count(); ++i) obj.insert(rec.fieldName(i), toJson(query.value(i)));
    return obj;
}

std::optional<QJsonObject> one(const QString& statement, const QVariantList& binds) {
    QSqlQuery q = run(statement, binds);
    if (!q.next()) return std::nullopt;
    return rowToJson(q);
}

QJsonArray all(const QString& statement, const QVariantList& binds) {
    QSqlQuery q = run(statement, binds);
    QJsonArray rows;
    while (q.next()) rows.append(rowToJson(q));
    return rows;
}

QVariant scalar(const QString& statement, const QVariantList& binds) {
    QSqlQuery q = run(statement, binds);
    return q.next() ? q.value(0) : QVariant();
}

qint64 insert(const QString& statement, const QVariantList& binds) {
    QSqlQuery q = run(statement + " RETURNING id", binds);
    if (!q.next()) throw DatabaseError("insert returned no id");
    return q.value(0).toLongLong();
}

Transaction::Transaction() {
    if (!database::connection().transaction()) throw DatabaseError("cannot begin transaction");
}

Transaction::~Transaction() {
    if (!done_) database::connection().rollback();
}

void Transaction::commit() {
    if (!database::connection().commit()) throw DatabaseError("commit failed");
    done_ = true;
}

} // namespace sql
