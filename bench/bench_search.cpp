// The header's search at volume: 100,000 invoices, clients, projects, quotes and tasks in one
// portfolio, searched for a rare text, a common one, a text that every record holds and a text of
// two letters (looked up by column, not by index). Prints medians; nothing asserts on time, but a
// search that finds the wrong number of records ends the run with a failure.
//   bench_search [runs]
#include "BenchSupport.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Writes `count` records of each kind straight into the database, with the service's own
// triggers keeping the search indexes, as years of a busy business would leave them.
void seed(const QString& file, qint64 pid, int count) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=30000");
        db.open();
        db.transaction();
        const QString n =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                .arg(count);
        const QString p = QString::number(pid), stamp = "'2026-06-01T09:00:00.000Z'";
        const QStringList statements = {
            n +
                "INSERT INTO clients (portfolio_id, first_name, last_name, email, company, created_at, "
                "updated_at) "
                "SELECT " +
                p + ", 'Thandi', 'Client' || i, 'c' || i || '@example.co.za', 'Firm ' || i, " + stamp + ", " +
                stamp + " FROM n",
            n +
                "INSERT INTO invoices (portfolio_id, client_id, invoice_number, status, issue_date, "
                "due_date, "
                "subtotal_cents, tax_rate_bp, tax_cents, discount_cents, total_cents, paid_cents, currency, "
                "created_at, updated_at) SELECT " +
                p +
                ", (SELECT MIN(id) FROM clients) + i - 1, 'HIST-' || i, "
                "'sent', '2026-06-01', '2026-07-01', 100000, 1500, 15000, 0, 115000, 0, 'ZAR', " +
                stamp + ", " + stamp + " FROM n",
            n +
                "INSERT INTO quotes (portfolio_id, client_id, quote_number, status, issue_date, expiry_date, "
                "subtotal_cents, tax_rate_bp, tax_cents, discount_cents, total_cents, token, created_at, "
                "updated_at) "
                "SELECT " +
                p +
                ", (SELECT MIN(id) FROM clients) + i - 1, 'QH-' || i, 'sent', '2026-06-01', "
                "'2026-07-01', 100000, 1500, 15000, 0, 115000, 'tok' || i, " +
                stamp + ", " + stamp + " FROM n",
            n + "INSERT INTO projects (portfolio_id, name, description, created_at, updated_at) SELECT " + p +
                ", 'Project ' || i, 'Geyser installations, phase ' || i, " + stamp + ", " + stamp + " FROM n",
            n + "INSERT INTO tasks (portfolio_id, title, description, created_at, updated_at) SELECT " + p +
                ", 'Task ' || i, 'Check the geyser valves, round ' || i, " + stamp + ", " + stamp + " FROM n",
        };
        for (const QString& s : statements) {
            QSqlQuery q(db);
            if (!q.exec(s)) std::printf("seeding failed: %s\n", qPrintable(q.lastError().text()));
        }
        db.commit();
        QSqlQuery(db).exec("ANALYZE");
    }
    QSqlDatabase::removeDatabase("seed");
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.db");
    QProcess server;
    const int port = startBenchServer(server, file);
    if (!port) return 1;
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    const auto [base, pid, token] = signUpBenchAccount(http, "search@example.co.za");
    QElapsedTimer seeding;
    seeding.start();
    seed(file, pid, 100000);
    std::printf("seeded 100,000 records of each kind in %.1f s\n", seeding.elapsed() / 1000.0);

    struct Case {
        const char* label;
        const char* query;
        const char* kind; // a kind whose count is checked
        int expected;
    };
    const Case cases[] = {
        {"rare text \"firm 54321\"", "firm%2054321", "clients", 1},
        {"rare number \"hist-77777\"", "hist-77777", "invoices", 1},
        {"common text \"firm 12\" (1,111 clients)", "firm%2012", "clients", 5},
        {"every record \"geyser\"", "geyser", "tasks", 5},
        {"two letters \"qh\"", "qh", "quotes", 5},
    };
    int failures = 0;
    for (const Case& c : cases) {
        QList<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            const auto r = http.Get(base + "/search?q=" + c.query);
            times << t.nsecsElapsed() / 1e6;
            const int found = int(replyData(r).value(c.kind).toArray().size());
            if (i == 0 && found != c.expected) {
                std::printf("FAILED: %s found %d %s, not %d\n", c.label, found, c.kind, c.expected);
                ++failures;
            }
        }
        std::printf("search, %s: median %.1f ms over %d calls\n", c.label, median(times), runs);
    }
    server.terminate();
    server.waitForFinished();
    return failures ? 1 : 0;
}
