// The ledger at volume, on SQLite: posting 10,000 entries through the service
// (one at a time, and in batches of 1,000), then the balances of every account
// over 1,000,000 postings. Prints medians; nothing asserts on time.
//   build/bin/bench_ledger [runs]
#include "BenchSupport.h"
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <httplib.h>

namespace {
QJsonObject entry(int i, qint64 debit, qint64 credit) {
    const QString amount = QStringLiteral("%1.%2").arg(100 + i % 9000).arg(i % 100, 2, 10, QChar('0'));
    return {{"transaction_date", QDate(2026, 1, 1).addDays(i % 365).toString("yyyy-MM-dd")},
            {"description", QStringLiteral("Entry %1").arg(i)},
            {"entries", QJsonArray{QJsonObject{{"account_id", debit}, {"debit_amount", amount}},
                                   QJsonObject{{"account_id", credit}, {"credit_amount", amount}}}}};
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    QTemporaryDir dir;
    QProcess server;
    const int port = startBenchServer(server, dir.filePath("bench.db"));
    if (!port) return 1;
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(120);
    const BenchAccount me = signUpBenchAccount(http, "ledger@example.co.za");
    const qint64 pid = me.pid;
    const std::string base = me.base + "/bookkeeping";
    QList<qint64> accounts;
    for (int i = 0; i < 40; ++i) // the size of the template chart
        accounts << postJson(http, base + "/accounts",
                             {{"account_code", QString::number(1100 + i)},
                              {"account_name", QStringLiteral("Account %1").arg(i)},
                              {"account_type", i < 10   ? "asset"
                                               : i < 20 ? "liability"
                                               : i < 25 ? "equity"
                                               : i < 30 ? "revenue"
                                                        : "expense"}})
                        .value("account")
                        .toObject()
                        .value("id")
                        .toInteger();

    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 10000; ++i)
        postJson(http, base + "/transactions", entry(i, accounts[i % 40], accounts[(i + 7) % 40]));
    std::printf("10,000 entries posted one at a time: %.1f s (%.2f ms each)\n", t.elapsed() / 1000.0,
                t.elapsed() / 10000.0);
    t.restart();
    for (int b = 0; b < 10; ++b) {
        QJsonArray rows;
        for (int i = 0; i < 1000; ++i)
            rows.append(entry(b * 1000 + i, accounts[i % 40], accounts[(i + 3) % 40]));
        postJson(http, base + "/transactions/batch", {{"transactions", rows}});
    }
    std::printf("10,000 entries posted in 10 batches of 1,000: %.1f s\n", t.elapsed() / 1000.0);
    std::fflush(stdout);

    // Straight into the database up to 1,000,000 postings: the service's own
    // posting speed is measured above; here only the reads at volume matter.
    // The service is stopped meanwhile, and the journal's indexes are dropped
    // and built again after the rows: kept up row by row, a million postings
    // spill the same index pages to the log over and over.
    server.terminate();
    server.waitForFinished();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
        db.setDatabaseName(dir.filePath("bench.db"));
        db.open();
        t.restart();
        QSqlQuery q(db);
        QStringList indexes;
        q.exec("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
               "AND tbl_name IN ('journal_entries', 'journal_lines')");
        QStringList names;
        while (q.next())
            names << q.value(0).toString(), indexes << q.value(1).toString();
        for (const QString& name : names)
            q.exec("DROP INDEX " + name);
        q.exec("CREATE TEMP TABLE seed_accounts (k INTEGER PRIMARY KEY, id INTEGER)");
        for (int k = 0; k < accounts.size(); ++k) {
            q.prepare("INSERT INTO seed_accounts (k, id) VALUES (?, ?)");
            q.addBindValue(k), q.addBindValue(accounts[k]);
            q.exec();
        }
        db.transaction();
        q.prepare(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 479999) "
            "INSERT INTO journal_entries (portfolio_id, transaction_date, description, total_cents, "
            "line_count, created_at, updated_at) "
            "SELECT ?, date('2020-01-01', '+' || (i % 2500) || ' days'), 'Seeded ' || i, "
            "100 + (i * 7919) % 1000000, 2, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z' FROM n");
        q.addBindValue(pid);
        q.exec();
        q.prepare("INSERT INTO journal_lines (entry_id, portfolio_id, account_id, line_no, transaction_date, "
                  "debit_cents, credit_cents) "
                  "SELECT e.id, e.portfolio_id, a.id, s.side + 1, e.transaction_date, "
                  "CASE s.side WHEN 0 THEN e.total_cents ELSE 0 END, "
                  "CASE s.side WHEN 1 THEN e.total_cents ELSE 0 END "
                  "FROM journal_entries e CROSS JOIN (SELECT 0 AS side UNION ALL SELECT 1) s "
                  "JOIN seed_accounts a ON a.k = (e.id + s.side * 11) % 40 "
                  "WHERE e.portfolio_id = ? AND e.description LIKE 'Seeded %' ORDER BY e.id, s.side");
        q.addBindValue(pid);
        q.exec();
        db.commit();
        for (const QString& sql : indexes)
            q.exec(sql);
        q.exec("ANALYZE");
        q.exec("SELECT COUNT(*) FROM journal_lines");
        q.next();
        std::printf("seeded to %lld postings in %.1f s\n", q.value(0).toLongLong(), t.elapsed() / 1000.0);
        std::fflush(stdout);
    }
    QSqlDatabase::removeDatabase("seed");
    const int again = startBenchServer(server, dir.filePath("bench.db"));
    if (!again) return 1;
    httplib::Client reads("127.0.0.1", again);
    reads.set_keep_alive(true);
    reads.set_read_timeout(120);
    reads.set_bearer_token_auth(me.token);

    QList<double> balances, page, filtered;
    for (int i = 0; i < runs; ++i) {
        t.restart();
        reads.Get(base + "/accounts");
        balances << t.nsecsElapsed() / 1e6;
        t.restart();
        reads.Get(base + "/transactions?page=50&per_page=25");
        page << t.nsecsElapsed() / 1e6;
        t.restart();
        reads.Get(base + "/transactions?per_page=25&account_id=" + std::to_string(accounts[5]) +
                  "&start_date=2024-01-01&end_date=2024-03-31");
        filtered << t.nsecsElapsed() / 1e6;
    }
    std::printf("getAccounts, balances of 40 accounts over 1,000,000 postings: median %.1f ms\n",
                median(balances));
    std::printf("getTransactions, page 50 of 510,000 entries: median %.1f ms\n", median(page));
    std::printf("getTransactions, one account over a quarter: median %.1f ms\n", median(filtered));
    server.terminate();
    server.waitForFinished();
    return 0;
}
