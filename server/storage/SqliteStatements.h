#pragma once
#include "Database.h"

#include <QHash>
#include <QString>
#include <functional>

struct sqlite3;

namespace sql {

// Statements prepared on SQLite itself, on the handle of the connection Qt's driver opened (the
// program and the driver use the system's one SQLite library), for reading rows without a query
// object: values typed as Qt's driver types them, text written to JSON without a QString between.
// One set per thread's connection; kept prepared like run()'s, finalised before it closes.
class SqliteStatements {
public:
    SqliteStatements() = default;
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;
    ~SqliteStatements() { forget(); }

    // Runs `statement` on `db` and hands each row to `each` (at most `most` of them when not
    // negative). A nested run of a statement whose rows are being read prepares its own.
    void read(sqlite3* db, const QString& statement, const QVariantList& binds, int most,
              const std::function<void(const Row&, const RowShape&)>& each);
    // Finalises every kept statement.
    void forget();

private:
    struct Prepared;
    static Prepared* prepare(sqlite3* db, const QString& statement, bool keep);
    QHash<QString, Prepared*> kept_;
    int reading_ = 0; // statements whose rows are being read
};

// Statements kept prepared per connection, by run() and by SqliteStatements each.
inline constexpr int kStatementsKept = 256;

} // namespace sql
