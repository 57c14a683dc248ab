#pragma once
#include "storage/JsonText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <stdexcept>

struct DatabaseConfig {
    QString driver = "sqlite"; // "sqlite" or "postgres"
    QString sqlitePath;
    QString pgHost = "127.0.0.1";
    int pgPort = 5432;
    QString pgName;
    QString pgUser;
    QString pgPassword;
};

// A failed statement. Its text holds the driver's message, never bound values.
// Duplicate: a unique key was broken (a racing twin got there first); routes that expect one
// answer as for a sequential repeat, the rest answer 409. Busy: the database stayed locked or
// chose this transaction to fail (deadlock, serialisation); the caller may run it again.
struct DatabaseError : std::runtime_error {
    enum Kind { Failed, Duplicate, Busy };
    explicit DatabaseError(const std::string& what, Kind kind = Failed)
        : std::runtime_error(what), kind(kind) {}
    Kind kind;
};

// Each worker thread opens its own connection: a Qt SQL connection belongs to
// the thread that opened it.
namespace database {
void configure(const DatabaseConfig& config);
bool isPostgres();
QSqlDatabase connection();
void migrate(); // runs the schema steps that have not run yet (Migrations.h)
} // namespace database

// Statements take bound parameters only ("?" placeholders).
// Each connection keeps its statements prepared for reuse: run() answers the connection's own
// query object for that text, valid until the same text runs again on this thread.
namespace sql {
QSqlQuery& run(const QString& statement, const QVariantList& binds = {});
std::optional<QJsonObject> one(const QString& statement, const QVariantList& binds = {});
QJsonArray all(const QString& statement, const QVariantList& binds = {});
QVariant scalar(const QString& statement, const QVariantList& binds = {});
// Runs an INSERT and answers the new row's id.
qint64 insert(const QString& statement, const QVariantList& binds = {});

// The keys of a statement's rows, read once for all of them: an object holding every column name
// (a repeated name keeps its last column) and, for each of its keys in the object's own order, the
// column it takes. Filling a copy of it in that order spares sorting the keys into every row.
struct RowShape {
    QJsonObject blank;
    QList<int> columns;
    QStringList names;          // the keys, in the same order as columns
    QList<QByteArray> keyTexts; // the keys written as JSON (JsonText::keyText), in the same order
    // The column a key takes, or -1.
    int column(QStringView name) const;
    // The shape of rows with these columns, in the statement's order.
    static RowShape of(const QStringList& columnNames);
};

// The row a statement is on. A value is null, a whole number, a number, text or bytes.
class Row {
public:
    virtual ~Row() = default;
    virtual QVariant value(int column) const = 0;
    // The value as JSON, typed as value() types it; SQLite's text is copied across without
    // being turned into a QString first.
    virtual void write(int column, JsonText& out) const { out.value(value(column)); }
};

// Runs a SELECT and hands each row to `each` (at most `most` of them when not negative), with the
// statement's shape. On SQLite the rows are read straight from the database (no query object, no
// conversions the caller does not ask for); the statement stays prepared on the connection like
// run()'s.
void eachRow(const QString& statement, const QVariantList& binds,
             const std::function<void(const Row&, const RowShape&)>& each, int most = -1);
QJsonObject rowToJson(const Row& row, const RowShape& shape);

// Whether a Transaction is open on this thread's connection.
bool inTransaction();

// Rolls back unless committed. Transactions behave as if run one after another: on SQLite each
// takes the write lock at once (BEGIN IMMEDIATE), so two that read and then write wait for each
// other instead of failing as "locked"; on PostgreSQL each reads one snapshot (REPEATABLE READ),
// and of two that change the same row the later fails as Busy, for the request to be run again.
class Transaction {
public:
    Transaction();
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    bool done_ = false;
};
} // namespace sql
