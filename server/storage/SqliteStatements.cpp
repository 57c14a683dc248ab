/*
 * Runs statements through SQLite's C interface and hands each row to a callback, keeping the
 * prepared statements for the next run of the same text. read() finds or prepares the statement,
 * binds the values, steps through the rows and resets it on every way out. Kept statements are
 * found by their exact text, so values belong in the binds: written into the text, each would make
 * another entry. The set owns its statements through plain pointers, which forget() finalises and
 * deletes.
 */
#include "SqliteStatements.h"

#include <QDateTime>
#include <memory>
#include <sqlite3.h>

namespace sql {

// The statement is not finalised by deleting this struct; whoever drops it does that first. A
// columnCount of -1 matches no row, so the first row read fills the shape.
struct SqliteStatements::Prepared {
    sqlite3_stmt* statement = nullptr;
    int columnCount = -1;
    RowShape shape;
    bool inUse = false; // its rows are being read: a nested run of the same text prepares its own
};

namespace {

// A row read from SQLite itself, typed as Qt's driver types it (NULL as a null text).
class StatementRow : public Row {
public:
    // The row borrows the statement and shows whichever row it stands on, so a reader must not
    // keep it beyond its call. What value() returns is a copy and may be kept.
    explicit StatementRow(sqlite3_stmt* statement) : s_(statement) {}
    // A column is read once as a value and then taken apart: each sqlite3_column_ call looks the
    // column up again. Such a value is safe to read on the thread that owns the connection, which
    // is the only thread that uses it.
    QVariant value(int column) const override {
        sqlite3_value* v = sqlite3_column_value(s_, column);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_value_double(v));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_value_blob(v));
            return QByteArray(bytes, sqlite3_value_bytes(v));
        }
        default: {
            // The text is asked for before its length: reading it may convert it to UTF-8, and the
            // length must count the converted bytes.
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return QString::fromUtf8(text, sqlite3_value_bytes(v));
        }
        }
    }
    // Whole numbers, nulls and text go straight to the JSON without a QVariant; floating-point
    // numbers and blobs take the way through value().
    void write(int column, JsonText& out) const override {
        sqlite3_value* v = sqlite3_column_value(s_, column);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            out.number(sqlite3_value_int64(v));
            break;
        case SQLITE_NULL:
            out.null();
            break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            // The view points into SQLite's own memory, which lasts only until the statement moves
            // on.
            out.utf8String(QByteArrayView(text, sqlite3_value_bytes(v)));
            break;
        }
        default:
            out.value(value(column));
        }
    }

private:
    sqlite3_stmt* s_;
};

// Binds as Qt's driver would, except that a null text is bound as empty text (see run()).
void bind(sqlite3_stmt* s, int at, const QVariant& v) {
    int rc = SQLITE_OK;
    if (!v.isValid()) {
        // Only an invalid variant or a null of another type becomes NULL. Text is tested before
        // isNull(), which would also be true for a null QString.
        rc = sqlite3_bind_null(s, at);
    } else if (v.typeId() == QMetaType::QString) {
        const QByteArray text = v.toString().toUtf8();
        // A null pointer would bind NULL, hence the "". SQLITE_TRANSIENT makes SQLite copy the
        // bytes, since `text` is gone before the statement runs.
        rc = sqlite3_bind_text(s, at, text.isNull() ? "" : text.constData(), int(text.size()),
                               SQLITE_TRANSIENT);
    } else if (v.isNull()) {
        rc = sqlite3_bind_null(s, at);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(s, at, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(s, at, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(s, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray text = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
            rc = sqlite3_bind_text(s, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(s, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK) throw DatabaseError(std::string("bind failed: ") + sqlite3_errstr(rc));
}

// Must be called before anything else uses the connection, as the message and extended code are
// those of its latest call. Other broken constraints, such as NOT NULL, stay Failed. The low byte
// of rc is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
DatabaseError failure(const char* what, sqlite3* db, int rc) {
    const int extended = sqlite3_extended_errcode(db);
    DatabaseError::Kind kind = DatabaseError::Failed;
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
        kind = DatabaseError::Duplicate;
    else if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        kind = DatabaseError::Busy;
    return DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db), kind);
}

} // namespace

// The caller owns the result: read() puts it in kept_ or, for a nested run, in `once`.
// SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be held for long.
SqliteStatements::Prepared* SqliteStatements::prepare(sqlite3* db, const QString& statement, bool keep) {
    const QByteArray text = statement.toUtf8();
    auto prepared = std::make_unique<SqliteStatements::Prepared>();
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()),
                                      keep ? SQLITE_PREPARE_PERSISTENT : 0, &prepared->statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(prepared->statement);
        throw failure("prepare failed", db, rc);
    }
    return prepared.release();
}

void SqliteStatements::read(sqlite3* db, const QString& statement, const QVariantList& binds, int most,
                            const std::function<void(const Row&, const RowShape&)>& each) {
    Prepared* n = kept_.value(statement);
    std::unique_ptr<Prepared> once; // a nested run of a statement whose rows are being read
    if (n && n->inUse) {
        once.reset(prepare(db, statement, false));
        n = once.get();
    } else if (!n) {
        // forget() would finalise statements still being read further up the stack, so the set is
        // emptied only when none is. During a nested read it may grow past the limit, to 257 and
        // on, until a new text arrives with no read open.
        if (kept_.size() >= kStatementsKept && reading_ == 0) forget();
        n = prepare(db, statement, true);
        kept_.insert(statement, n);
    }
    sqlite3_stmt* s = n->statement;
    struct Reading { // leaves the statement reset and unbound, whatever happens to the rows' reader
        Prepared* n;
        int& reading;
        std::unique_ptr<Prepared>& once;
        Reading(Prepared* n, int& reading, std::unique_ptr<Prepared>& once)
            : n(n), reading(reading), once(once) {
            n->inUse = true;
            ++reading;
        }
        ~Reading() {
            // The reset also ends a read that `most` cut short, which would otherwise stay open on
            // the connection. Clearing the bindings frees the copied values.
            sqlite3_reset(n->statement);
            sqlite3_clear_bindings(n->statement);
            n->inUse = false;
            --reading;
            // Only the statement is finalised here. `once` was declared earlier, so it is
            // destroyed later and frees the struct after its last use.
            if (once) sqlite3_finalize(once->statement);
        }
    } reading(n, reading_, once);
    // SQLite reads an unbound parameter as NULL, so a missing value would change the result
    // without an error.
    if (binds.size() != sqlite3_bind_parameter_count(s))
        throw DatabaseError("statement failed: wrong number of values");
    for (int i = 0; i < binds.size(); ++i)
        bind(s, i + 1, binds.at(i));
    const StatementRow row(s);
    // A `most` of 1 steps once and stops, 0 never steps, and -1 goes on to SQLITE_DONE.
    for (int read = 0; most < 0 || read < most; ++read) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw failure("statement failed", db, rc);
        const int count = sqlite3_column_count(s);
        if (count != n->columnCount) { // first row, or the schema changed under the statement
            QStringList names;
            for (int i = 0; i < count; ++i)
                names << QString::fromUtf8(sqlite3_column_name(s, i));
            n->shape = RowShape::of(names);
            n->columnCount = count;
        }
        // The callback may call read() again. kept_ may then grow and move its entries, but `n`
        // stays valid because it points to a struct of its own.
        each(row, n->shape);
    }
}

// Must not be called from a row callback, since it finalises the statement being read as well.
void SqliteStatements::forget() {
    for (Prepared* n : std::as_const(kept_)) {
        sqlite3_finalize(n->statement);
        delete n;
    }
    kept_.clear();
}

} // namespace sql
