/*
 * Brings a database's schema up to date from numbered SQL files, running each step once.
 * discover() turns the files into a sorted list of steps and refuses bad or clashing names; run()
 * then takes the lock, compares the applied steps with their recorded checksums and runs the new
 * ones. The table applied_migrations is the memory between starts: a step counts as done when its
 * name is there. Renaming an applied file therefore makes it a new step.
 */
#include "Migrations.h"

#include "Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// The foundation's folder; steps recorded by number alone came from it.
const QString kSharedFolder = QStringLiteral("migrations");

// An empty path marks a step for which only the other database's file has been met so far;
// discover() drops those left that way before it returns.
struct Step {
    QString name;   // "0014_client_search": the file name without its dialect and ".sql"
    QString folder; // "migrations", "quotes/migrations"
    int number = 0;
    QString path; // the file this database runs
};

[[noreturn]] void refuse(const QString& why) {
    throw DatabaseError(("migrations: " + why).toStdString());
}

QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) refuse("cannot read " + path);
    return file.readAll();
}

// Taken over the file's raw bytes, so a changed comment or line ending counts as a change too.
// What dialect() puts in for a placeholder does not.
QString checksum(const QString& path) {
    return QString::fromLatin1(QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex());
}

// The module a folder belongs to ("quotes" for "quotes/migrations"), empty for the foundation's.
QString moduleOf(const QString& folder) {
    // Takes the last folder before "migrations": "a/quotes/migrations" gives "quotes".
    return folder == kSharedFolder ? QString() : folder.section('/', -2, -2);
}

QList<Step> discover(const QString& root) {
    static const QRegularExpression rule("^(\\d{4})_([a-z0-9_]+?)(\\.sqlite|\\.postgres)?\\.sql$");
    const QString own = database::isPostgres() ? ".postgres" : ".sqlite";
    const QDir base(root);
    QHash<QString, Step> byName;
    QHash<QString, QString> folderOf; // name -> folder, for names met in two folders
    QDirIterator it(root, {"*.sql"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString folder = base.relativeFilePath(QFileInfo(path).path());
        // SQL files outside a folder named "migrations" are passed over, not refused.
        if (QFileInfo(folder).fileName() != kSharedFolder) continue;
        const QString file = QFileInfo(path).fileName();
        const auto m = rule.match(file);
        const QString module = moduleOf(folder);
        if (!m.hasMatch() || (!module.isEmpty() && !m.captured(2).startsWith(module + '_')))
            refuse(folder + "/" + file + " does not follow the naming rule NNNN_" +
                   (module.isEmpty() ? QString() : module + "_") + "<what>.sql");
        // The dialect is left out, so the .sqlite and .postgres files of one step share one name
        // and one entry.
        const QString name = m.captured(1) + "_" + m.captured(2);
        if (folderOf.contains(name) && folderOf.value(name) != folder)
            refuse(name + " is in both " + folderOf.value(name) + " and " + folder);
        folderOf.insert(name, folder);
        const QString dialect = m.captured(3);
        if (!dialect.isEmpty() && dialect != own) {
            // The other database's file still takes its place in the list, keeping a path already
            // found. This way a clash of numbers is refused on both databases, not just on the one
            // that runs the file.
            byName.insert(name, byName.value(name, Step{name, folder, m.captured(1).toInt(), {}}));
            continue;
        }
        // The iterator promises no order, and the result must not depend on it: a dialect file
        // replaces a shared one, and a shared one never replaces a dialect file.
        Step& step = byName[name];
        // A file for this database alone wins over a file for both.
        if (step.path.isEmpty() || !dialect.isEmpty()) step = Step{name, folder, m.captured(1).toInt(), path};
    }
    QList<Step> steps = byName.values();
    std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
        return a.number != b.number ? a.number < b.number : a.name < b.name;
    });
    // After the sort equal numbers stand side by side, so the inner loop looks only at that run.
    // Two folders may use the same number; the names then decide the order.
    for (qsizetype i = 0; i < steps.size(); ++i)
        for (qsizetype j = i + 1; j < steps.size() && steps[j].number == steps[i].number; ++j)
            if (steps[j].folder == steps[i].folder)
                refuse(steps[i].folder + " holds two steps numbered " + steps[i].name.left(4) + ": " +
                       steps[i].name + " and " + steps[j].name + "; give the newer one the next free number");
    steps.removeIf([](const Step& s) { return s.path.isEmpty(); }); // only the other database's
    return steps;
}

QString dialect(QString statement) {
    const bool pg = database::isPostgres();
    statement.replace("{{ID}}", pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT");
    statement.replace("{{BLOB}}", pg ? "BYTEA" : "BLOB");
    return statement;
}

// A statement ends at a semicolon that closes its line; one in the middle of a line does not
// split. A trigger's body must therefore keep its inner semicolons away from line ends.
void apply(const Step& step) {
    const QString text = dialect(QString::fromUtf8(contents(step.path)));
    for (const QString& statement : text.split(QRegularExpression(";\\s*\\n"), Qt::SkipEmptyParts)) {
        QString s = statement;
        // Whole-line comments go after the split, so a piece holding nothing else comes out empty
        // and is not sent to the database.
        s.remove(QRegularExpression("^\\s*--[^\\n]*\\n", QRegularExpression::MultilineOption));
        if (!s.trimmed().isEmpty()) sql::run(s);
    }
}

void record(const Step& step) {
    sql::run("INSERT INTO applied_migrations (name, checksum, applied_at) VALUES (?, ?, CURRENT_TIMESTAMP)",
             {step.name, checksum(step.path)});
}

bool hasTable(const QString& table) {
    const QString query = database::isPostgres()
                              ? "SELECT COUNT(*) FROM information_schema.tables WHERE table_name = ? "
                                "AND table_schema = current_schema()"
                              : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?";
    return sql::scalar(query, {table}).toInt() > 0;
}

// A database from before steps were recorded by name: each foundation step whose number it
// recorded is taken as applied, as it stands now.
void carryOver(const QList<Step>& steps) {
    if (!hasTable("schema_migrations")) return;
    // Any step recorded by name means the carry-over is done or not needed.
    if (sql::scalar("SELECT COUNT(*) FROM applied_migrations").toInt() > 0) return;
    QSet<int> done;
    for (const QJsonValue& v : sql::all("SELECT version FROM schema_migrations"))
        done.insert(int(v.toObject().value("version").toInteger()));
    // One transaction for all: a carry-over stopped halfway would leave some names behind, and the
    // check above would then skip the rest on the next start.
    sql::Transaction tx;
    // A recorded version 14 marks the foundation's step 0014 as applied; a module's step 0014 is
    // still new and will run.
    for (const Step& step : steps)
        if (step.folder == kSharedFolder && done.contains(step.number)) record(step);
    tx.commit();
}

// Several servers sharing one PostgreSQL may start at once: one migrates, the others wait.
struct StartLock {
    // The lock belongs to the session, not to a transaction, so it holds across the commits of all
    // the steps.
    StartLock() {
        if (database::isPostgres()) sql::run("SELECT pg_advisory_lock(742911)");
    }
    ~StartLock() {
        // An exception leaving a destructor while another is under way would end the program.
        try {
            if (database::isPostgres()) sql::run("SELECT pg_advisory_unlock(742911)");
        } catch (const DatabaseError&) {
            // the connection is gone, and the lock with it
        }
    }
};

} // namespace

namespace migrations {

void run(const QString& root) {
    // Comes before the lock and the first statement, so a bad file name stops the start with the
    // database untouched.
    const QList<Step> steps = discover(root);
    const StartLock lock;
    sql::run("CREATE TABLE IF NOT EXISTS applied_migrations (name TEXT PRIMARY KEY, checksum TEXT NOT NULL, "
             "applied_at TEXT NOT NULL)");
    // Needs the table created above, and must come before the names are read below, or the
    // carried-over steps would run again. Both happen under the lock, so a server that waited sees
    // what the first one applied.
    carryOver(steps);
    QHash<QString, QString> applied;
    for (const QJsonValue& v : sql::all("SELECT name, checksum FROM applied_migrations")) {
        const QJsonObject row = v.toObject();
        applied.insert(row.value("name").toString(), row.value("checksum").toString());
    }
    // Every applied step is checked before any new one runs.
    for (const Step& step : steps)
        if (applied.contains(step.name) && applied.value(step.name) != checksum(step.path))
            refuse(step.folder + "/" + QFileInfo(step.path).fileName() +
                   " changed after it was applied to this database; put the change in a new step instead");
    for (const Step& step : steps) {
        if (applied.contains(step.name)) continue;
        // The step and its record are committed together. If the third new step fails, the first
        // two stay recorded and the next start resumes at the third. A step cannot hold a
        // statement that PostgreSQL refuses inside a transaction, such as CREATE INDEX
        // CONCURRENTLY.
        sql::Transaction tx;
        apply(step);
        record(step);
        tx.commit();
    }
}

} // namespace migrations
