#include "Database.h"

#include "Migrations.h"
#include "SqliteStatements.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QJsonValue>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <memory>
#include <sqlite3.h>

namespace {
DatabaseConfig g_config;
QAtomicInteger<int> g_counter = 0;

struct ThreadConnection {
    QString name;
    QSqlDatabase db;                               // kept, so a statement need not look it up by name
    sqlite3* sqlite = nullptr;                     // the same connection's SQLite handle
    QHash<QString, QSqlQuery*> statements;         // prepared once per connection
    QHash<const QSqlQuery*, sql::RowShape> shapes; // the keys of a prepared statement's rows, read once
    QSqlQuery* plain = nullptr;                    // statements without values
    sql::SqliteStatements native;                  // read on the SQLite handle

    void forgetStatements() {
        qDeleteAll(statements);
        statements.clear();
        shapes.clear();
        delete plain;
        plain = nullptr;
    }
    void close() {
        forgetStatements();
        native.forget();
        sqlite = nullptr;
        if (name.isEmpty()) return;
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }
    ~ThreadConnection() { close(); }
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
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
    }
    if (!db.open()) {
        const std::string why = db.lastError().text().toStdString();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DatabaseError("cannot open database: " + why);
    }
    t_connection.name = name;
    t_connection.db = db;
    if (!database::isPostgres()) {
        QSqlQuery q(db);
        // Reads map the file, so every connection shares the system's cache of it instead of
        // copying pages into a cache of its own; sorts stay in memory.
        for (const char* pragma :
             {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA synchronous=NORMAL",
              "PRAGMA mmap_size=268435456", "PRAGMA temp_store=MEMORY"})
            if (!q.exec(pragma))
                throw DatabaseError("cannot set up database: " + q.lastError().text().toStdString());
        // Qt's driver and this program use the system's one SQLite library, so its handle serves
        // rows read without a query object (eachRow).
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            t_connection.sqlite = *static_cast<sqlite3* const*>(handle.constData());
    }
    return db;
}

DatabaseError failure(const char* what, const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    DatabaseError::Kind kind = DatabaseError::Failed;
    if (code == "23505" || text.contains("UNIQUE constraint failed"))
        kind = DatabaseError::Duplicate;
    else if (code == "40001" || code == "40P01" || code == "55P03" || text.contains("database is locked") ||
             text.contains("database table is locked"))
        kind = DatabaseError::Busy;
    return DatabaseError(std::string(what) + ": " + error.text().toStdString(), kind);
}

QJsonValue toJson(const QVariant& v) {
    switch (jsonKind(v)) {
    case JsonKind::Null:
        return QJsonValue::Null;
    case JsonKind::Whole:
        return QJsonValue(v.toLongLong());
    case JsonKind::Number:
        return QJsonValue(v.toDouble());
    case JsonKind::Boolean:
        return QJsonValue(v.toBool());
    case JsonKind::Text:
        break;
    }
    return QJsonValue(v.toString());
}
} // namespace

namespace database {

void configure(const DatabaseConfig& config) {
    g_config = config;
    // SQLite's memory statistics take a lock shared by every connection on each allocation.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

bool isPostgres() {
    return g_config.driver == "postgres";
}

QSqlDatabase connection() {
    if (!t_connection.name.isEmpty()) {
        if (t_connection.db.isOpen()) return t_connection.db;
        t_connection.close();
    }
    return open();
}

void migrate() {
    migrations::run(":/schema");
}

} // namespace database

namespace sql {

QSqlQuery& run(const QString& statement, const QVariantList& binds) {
    const QSqlDatabase db = database::connection();
    if (binds.isEmpty()) { // statements without values (schema changes cannot be prepared on PostgreSQL)
        if (!t_connection.plain) t_connection.plain = new QSqlQuery(db);
        QSqlQuery& query = *t_connection.plain;
        if (!query.exec(statement)) throw failure("statement failed", query.lastError());
        return query;
    }
    QSqlQuery* cached = t_connection.statements.value(statement);
    if (!cached) {
        if (t_connection.statements.size() >= sql::kStatementsKept) t_connection.forgetStatements();
        auto query = std::make_unique<QSqlQuery>(db);
        query->setForwardOnly(true);
        if (!query->prepare(statement)) throw failure("prepare failed", query->lastError());
        cached = query.release();
        t_connection.statements.insert(statement, cached);
    }
    QSqlQuery& query = *cached;
    // A null text is bound as empty text; only an invalid QVariant() binds SQL NULL.
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds.at(i);
        query.bindValue(
            i, v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
    }
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        query.finish();
        throw failure("statement failed", error);
    }
    return query;
}

int RowShape::column(QStringView name) const {
    const qsizetype at = names.indexOf(name);
    return at < 0 ? -1 : columns[at];
}

RowShape RowShape::of(const QStringList& columnNames) {
    QHash<QString, int> columnOf;
    RowShape shape;
    for (int i = 0; i < columnNames.size(); ++i) {
        columnOf.insert(columnNames[i], i);
        shape.blank.insert(columnNames[i], QJsonValue::Null);
    }
    for (auto it = shape.blank.constBegin(); it != shape.blank.constEnd(); ++it) {
        shape.columns << columnOf.value(it.key());
        shape.names << it.key();
        shape.keyTexts << JsonText::keyText(it.key());
    }
    return shape;
}

namespace {

RowShape rowShape(const QSqlQuery& query) {
    // A prepared statement's columns stay what they were; the plain query runs any text.
    const bool prepared = &query != t_connection.plain;
    if (prepared) {
        const auto known = t_connection.shapes.constFind(&query);
        if (known != t_connection.shapes.constEnd()) return *known;
    }
    const QSqlRecord rec = query.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    const RowShape shape = RowShape::of(names);
    if (prepared) t_connection.shapes.insert(&query, shape);
    return shape;
}

// A row of a statement run through Qt's driver (PostgreSQL).
class QueryRow : public Row {
public:
    explicit QueryRow(const QSqlQuery& query) : query_(query) {}
    QVariant value(int column) const override { return query_.value(column); }

private:
    const QSqlQuery& query_;
};

void readRows(const QString& statement, const QVariantList& binds, int most,
              const std::function<void(const Row&, const RowShape&)>& each) {
    database::connection();
    if (t_connection.sqlite)
        return t_connection.native.read(t_connection.sqlite, statement, binds, most, each);
    QSqlQuery& q = run(statement, binds);
    const RowShape shape = rowShape(q);
    const QueryRow row(q);
    for (int read = 0; (most < 0 || read < most) && q.next(); ++read)
        each(row, shape);
    q.finish(); // no read stays open on the connection
}

} // namespace

QJsonObject rowToJson(const Row& row, const RowShape& shape) {
    QJsonObject object = shape.blank;
    qsizetype k = 0;
    for (auto it = object.begin(); it != object.end(); ++it, ++k)
        it.value() = toJson(row.value(shape.columns[k]));
    return object;
}

void eachRow(const QString& statement, const QVariantList& binds,
             const std::function<void(const Row&, const RowShape&)>& each, int most) {
    readRows(statement, binds, most, each);
}

std::optional<QJsonObject> one(const QString& statement, const QVariantList& binds) {
    std::optional<QJsonObject> found;
    readRows(statement, binds, 1,
             [&](const Row& row, const RowShape& shape) { found = rowToJson(row, shape); });
    return found;
}

QJsonArray all(const QString& statement, const QVariantList& binds) {
    QJsonArray rows;
    readRows(statement, binds, -1,
             [&](const Row& row, const RowShape& shape) { rows.append(rowToJson(row, shape)); });
    return rows;
}

QVariant scalar(const QString& statement, const QVariantList& binds) {
    QVariant value;
    readRows(statement, binds, 1, [&](const Row& row, const RowShape&) { value = row.value(0); });
    return value;
}

qint64 insert(const QString& statement, const QVariantList& binds) {
    QSqlQuery& q = run(statement + " RETURNING id", binds);
    const bool found = q.next();
    const qint64 id = found ? q.value(0).toLongLong() : 0;
    q.finish(); // on SQLite the write completes only once the statement is finished
    if (!found) throw DatabaseError("insert returned no id");
    return id;
}

namespace {
thread_local int t_transactions = 0; // open on this thread's connection
}

bool inTransaction() {
    return t_transactions > 0;
}

Transaction::Transaction() {
    run(database::isPostgres() ? "BEGIN ISOLATION LEVEL REPEATABLE READ" : "BEGIN IMMEDIATE");
    ++t_transactions;
}

Transaction::~Transaction() {
    if (done_) return;
    --t_transactions;
    try {
        run("ROLLBACK");
    } catch (const DatabaseError&) {
        // nothing was open any more (the statement that failed ended it)
    }
}

void Transaction::commit() {
    run("COMMIT");
    done_ = true;
    --t_transactions;
}

} // namespace sql
