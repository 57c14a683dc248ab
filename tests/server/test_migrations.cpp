// Schema steps found by file name and recorded by name with a checksum: a database recorded by
// number alone is taken over without running a step again, and the start is refused for an applied
// step whose file changed, two steps with one number in one folder, or a name that breaks the rule.
#include "ServerFixture.h"
#include "storage/Database.h"
#include "storage/Migrations.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

using Files = QList<QPair<QString, QByteArray>>;

namespace {
// A database connection belongs to the thread that opened it: each run gets a thread of its own,
// so every test opens its own database.
QString runOn(const QString& root) {
    QString refusal;
    std::thread([&] {
        try {
            migrations::run(root);
        } catch (const DatabaseError& e) {
            refusal = QString::fromUtf8(e.what());
        }
    }).join();
    return refusal;
}

QStringList rows(const QString& sql) {
    QStringList found;
    std::thread([&] {
        for (const QJsonValue& v : sql::all(sql))
            found << v.toObject().begin().value().toString();
    }).join();
    found.sort();
    return found;
}

// Which of these tables the database holds.
QStringList tables(const QStringList& names) {
    QStringList held = rows(database::isPostgres() ? "SELECT table_name FROM information_schema.tables WHERE "
                                                     "table_schema = current_schema()"
                                                   : "SELECT name FROM sqlite_master WHERE type = 'table'");
    held.removeIf([&](const QString& t) { return !names.contains(t); });
    return held;
}

QHash<QString, QString> pgSettings() {
    QHash<QString, QString> out;
    for (const QString& pair : qEnvironmentVariable("NORVY_TEST_PG").split(' ', Qt::SkipEmptyParts))
        if (const qsizetype eq = pair.indexOf('='); eq > 0) out.insert(pair.left(eq), pair.mid(eq + 1));
    return out;
}

// Runs a statement on the PostgreSQL server's own database (to make and drop test databases).
bool onPostgresServer(const QString& statement) {
    const auto s = pgSettings();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "migrations-admin");
        db.setHostName(s.value("host", "127.0.0.1"));
        db.setPort(s.value("port", "5432").toInt());
        db.setUserName(s.value("user", "norvy"));
        db.setPassword(s.value("password"));
        db.setDatabaseName("postgres");
        ok = db.open() && QSqlQuery(db).exec(statement);
    }
    QSqlDatabase::removeDatabase("migrations-admin");
    return ok;
}
} // namespace

class MigrationsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString root_;
    QString databasePath_;

    void write(const QString& relative, const QByteArray& text) {
        const QString path = root_ + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QString pgDatabase_;
    QString run() { return runOn(root_); }
    QStringList applied() { return rows("SELECT name FROM applied_migrations"); }

private slots:
    void init() {
        static int n = 0;
        ++n;
        root_ = dir_.filePath(QStringLiteral("schema%1").arg(n));
        databasePath_ = dir_.filePath(QStringLiteral("db%1.sqlite").arg(n));
        DatabaseConfig config;
        config.sqlitePath = databasePath_;
        if (ServerFixture::usesPostgres()) {
            if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
                QSKIP(qPrintable(missing));
            pgDatabase_ = QStringLiteral("norvy_steps_%1").arg(QRandomGenerator::global()->generate());
            QVERIFY(onPostgresServer("CREATE DATABASE " + pgDatabase_));
            const auto s = pgSettings();
            config.driver = "postgres";
            config.pgHost = s.value("host", "127.0.0.1");
            config.pgPort = s.value("port", "5432").toInt();
            config.pgUser = s.value("user", "norvy");
            config.pgPassword = s.value("password");
            config.pgName = pgDatabase_;
        }
        database::configure(config);
    }
    void cleanup() {
        if (!pgDatabase_.isEmpty())
            onPostgresServer(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(pgDatabase_));
        pgDatabase_.clear();
    }

    void stepsFromEveryFolderRunOnceInNumberOrder() {
        write("migrations/0001_core.sql", "CREATE TABLE core_things (id INTEGER);\n");
        write("quotes/migrations/0002_quotes_extra.sql",
              "ALTER TABLE core_things ADD COLUMN quote INTEGER;\n");
        // another module may pick the same number without asking anyone
        write("clients/migrations/0002_clients_extra.sql", "CREATE TABLE client_extras (id INTEGER);\n");
        write("migrations/0003_split.sqlite.sql", "CREATE TABLE only_sqlite (id INTEGER);\n");
        write("migrations/0003_split.postgres.sql", "CREATE TABLE only_postgres (id INTEGER);\n");
        QCOMPARE(run(), QString());
        QCOMPARE(applied(),
                 (QStringList{"0001_core", "0002_clients_extra", "0002_quotes_extra", "0003_split"}));
        QCOMPARE(run(), QString()); // nothing runs twice (the ALTER would fail)
        QCOMPARE(tables({"only_sqlite", "only_postgres"}),
                 QStringList{database::isPostgres() ? "only_postgres" : "only_sqlite"});
    }

    // A database from before: steps recorded by number in schema_migrations.
    void numberedDatabaseIsCarriedOverWithoutRunningAgain() {
        write("migrations/0001_core.sql", "CREATE TABLE core_things (id INTEGER);\n");
        write("migrations/0002_more.sql", "CREATE TABLE more_things (id INTEGER);\n");
        std::thread([] {
            sql::run(
                "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)");
            sql::run("INSERT INTO schema_migrations VALUES (1, '2026-05-01')");
            sql::run("CREATE TABLE core_things (id INTEGER)");
        }).join();
        QCOMPARE(run(), QString()); // 0001 again would fail: its table is there
        QCOMPARE(applied(), (QStringList{"0001_core", "0002_more"}));
        QCOMPARE(tables({"more_things"}), QStringList{"more_things"});
    }

    // The service's own steps taken over from a database that recorded every number.
    void theServicesSchemaIsCarriedOver() {
        // A database from before had the foundation's steps only; the modules' come after.
        for (const QString& name : QDir(":/schema/migrations").entryList(QDir::Files))
            write("migrations/" + name, [&] {
                QFile f(":/schema/migrations/" + name);
                f.open(QIODevice::ReadOnly);
                return f.readAll();
            }());
        QCOMPARE(run(), QString());
        std::thread([] {
            sql::run(
                "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)");
            for (const QJsonValue& v : sql::all("SELECT name FROM applied_migrations"))
                sql::run("INSERT INTO schema_migrations VALUES (?, '2026-05-01') ON CONFLICT DO NOTHING",
                         {v.toObject().value("name").toString().left(4).toInt()});
            sql::run("DROP TABLE applied_migrations");
        }).join();
        QCOMPARE(runOn(":/schema"), QString());
        QVERIFY(applied().contains("0001_core"));
        QVERIFY(applied().contains("0024_portfolio_figures_index"));
    }

    void refusals_data() {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("named");
        QTest::newRow("two steps, one number, one folder")
            << Files{{"migrations/0002_a.sql", "SELECT 1;\n"}, {"migrations/0002_b.sql", "SELECT 1;\n"}}
            << "0002_a and 0002_b";
        QTest::newRow("one name in two folders")
            << Files{{"migrations/0002_quotes_a.sql", "SELECT 1;\n"},
                     {"quotes/migrations/0002_quotes_a.sql", "SELECT 1;\n"}}
            << "0002_quotes_a";
        QTest::newRow("a module's step without the module's name")
            << Files{{"quotes/migrations/0002_deposits.sql", "SELECT 1;\n"}} << "0002_deposits.sql";
        QTest::newRow("no number") << Files{{"migrations/deposits.sql", "SELECT 1;\n"}} << "deposits.sql";
    }
    void refusals() {
        QFETCH(Files, files);
        QFETCH(QString, named);
        write("migrations/0001_core.sql", "CREATE TABLE core_things (id INTEGER);\n");
        for (const auto& [path, text] : files)
            write(path, text);
        const QString refusal = run();
        QVERIFY2(refusal.contains(named), qPrintable(refusal));
        QCOMPARE(tables({"core_things"}), QStringList());
    }

    void aChangedAppliedStepStopsTheStart() {
        write("migrations/0001_core.sql", "CREATE TABLE core_things (id INTEGER);\n");
        QCOMPARE(run(), QString());
        write("migrations/0001_core.sql", "CREATE TABLE core_things (id INTEGER, name TEXT);\n");
        write("migrations/0002_more.sql", "CREATE TABLE more_things (id INTEGER);\n");
        const QString refusal = run();
        QVERIFY2(refusal.contains("migrations/0001_core.sql") && refusal.contains("changed"),
                 qPrintable(refusal));
        QCOMPARE(applied(), QStringList{"0001_core"}); // nothing new ran either
    }
};

QTEST_GUILESS_MAIN(MigrationsTest)
#include "test_migrations.moc"
