#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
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
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each worker thread opens its own connection: a Qt SQL connection belongs to
// the thread that opened it.
namespace database {
void configure(const DatabaseConfig& config);
bool isPostgres();
QSqlDatabase connection();
void migrate(); // runs the numbered migrations that have not run yet
} // namespace database

// Statements take bound parameters only ("?" placeholders).
namespace sql {
QSqlQuery run(const QString& statement, const QVariantList& binds = {});
std::optional<QJsonObject> one(const QString& statement, const QVariantList& binds = {});
QJsonArray all(const QString& statement, const QVariantList& binds = {});
QVariant scalar(const QString& statement, const QVariantList& binds = {});
// Runs an INSERT and answers the new row's id.
qint64 insert(const QString& statement, const QVariantList& binds = {});
QJsonObject rowToJson(const QSqlQuery& query);

// Rolls back unless committed.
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
