// The start screen's summary over a portfolio of 100,000 invoices (two thirds
// paid, some part-paid, drafts and past-due ones among them) with a payment for
// each paid one: the time of GET …/dashboard/overview, cold and warm. Prints
// medians and the figures it answered; nothing asserts on time.
//   bench_dashboard [runs]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <httplib.h>

namespace {
// Generates the invoices and their payments inside the database in two
// statements, spread over the last four years.
bool seed(const QString& file, qint64 pid, int count) {
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=30000");
        ok = db.open();
        const auto run = [&](const QString& statement, const QVariantList& binds) {
            QSqlQuery q(db);
            q.prepare(statement);
            for (const QVariant& b : binds)
                q.addBindValue(b);
            if (!q.exec()) {
                std::printf("seeding failed: %s\n", qPrintable(q.lastError().text()));
                ok = false;
            }
        };
        db.transaction();
        run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1), "
            "c(first) AS (SELECT MIN(id) FROM clients WHERE portfolio_id = ?), "
            "v AS (SELECT i, CASE WHEN i % 6 < 3 THEN 'paid' WHEN i % 6 = 3 THEN 'sent' WHEN i % 6 = 4 THEN "
            "'pending' "
            "ELSE 'draft' END AS status, date('now', '-' || (i % 1460) || ' days') AS issued, "
            "(50000 + (i % 997) * 1000) * 115 / 100 AS total FROM n) "
            "INSERT INTO invoices (portfolio_id, client_id, invoice_number, status, issue_date, due_date, "
            "subtotal_cents, "
            "tax_rate_bp, tax_cents, discount_cents, total_cents, paid_cents, currency, paid_at, created_at, "
            "updated_at) "
            "SELECT ?, (SELECT first FROM c) + i % 200, 'HIST-' || printf('%06d', i), status, issued, "
            "date(issued, '+30 days'), "
            "total * 100 / 115, 1500, total - total * 100 / 115, 0, total, "
            "CASE WHEN status = 'paid' THEN total WHEN i % 12 = 3 THEN total / 2 ELSE 0 END, 'ZAR', "
            "CASE WHEN status = 'paid' THEN issued || 'T10:00:00.000Z' END, issued || 'T09:00:00.000Z', "
            "issued || 'T09:00:00.000Z' "
            "FROM v",
            {count, pid, pid});
        run("INSERT INTO invoice_payments (portfolio_id, invoice_id, client_id, transaction_ref, status, "
            "payment_method, "
            "amount_cents, currency, payment_date, paid_at, notes, created_at) "
            "SELECT portfolio_id, id, client_id, 'PAY-' || id, 'COMPLETE', 'eft', paid_cents, 'ZAR', "
            "MIN(date(issue_date, '+12 days'), date('now')), created_at, '', created_at FROM invoices "
            "WHERE portfolio_id = ? AND paid_cents > 0",
            {pid});
        db.commit();
        QSqlQuery(db).exec("ANALYZE");
    }
    QSqlDatabase::removeDatabase("seed");
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    QTemporaryDir dir;
    dir.setAutoRemove(
        qEnvironmentVariableIsEmpty("NORVY_BENCH_KEEP")); // keeps the database for a closer look
    const QString file = dir.filePath("bench.db");
    QProcess server;
    const int port = startBenchServer(server, file);
    if (!port) return 1;
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    const auto [base, pid, token] = signUpBenchAccount(http, "dashboard@example.co.za");
    seedBenchClients(http, base, 200);
    QElapsedTimer seeding;
    seeding.start();
    if (!seed(file, pid, 100000)) return 1;
    std::printf("seeded 100,000 invoices and their payments in %.1f s (%s)\n", seeding.elapsed() / 1000.0,
                qPrintable(file));

    const std::string path = base + "/dashboard/overview?portfolio_id=" + std::to_string(pid);
    QList<double> times;
    QJsonObject last;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const auto r = http.Get(path);
        times << t.nsecsElapsed() / 1e6;
        if (!r || r->status != 200) std::printf("  overview answered %d\n", r ? r->status : 0);
        last = replyData(r);
        if (i == 0) std::printf("first call: %.1f ms\n", times.first());
    }
    std::printf("dashboard overview over 100,000 invoices: median %.1f ms, slowest %.1f ms (%d calls)\n",
                median(times), *std::max_element(times.begin(), times.end()), runs);
    const QJsonObject f = last.value("financials").toObject(), t = last.value("totals").toObject();
    std::printf("it answered: %lld issued invoices, billed R %s, paid R %s, outstanding R %s, overdue R %s, "
                "received all time R %s\n",
                t.value("invoices").toInteger(), qPrintable(f.value("billed_total").toString()),
                qPrintable(f.value("paid_total").toString()),
                qPrintable(f.value("outstanding_total").toString()),
                qPrintable(f.value("overdue_amount").toString()),
                qPrintable(last.value("revenue").toObject().value("all_time").toString()));
    // The portfolio list carries each portfolio's invoice count and revenue.
    QList<double> listTimes;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const auto r = http.Get("/v1/portfolios");
        listTimes << t.nsecsElapsed() / 1e6;
        if (!r || r->status != 200) std::printf("  /portfolios answered %d\n", r ? r->status : 0);
    }
    std::printf("GET /portfolios beside 100,000 invoices: median %.1f ms (%d calls)\n", median(listTimes),
                runs);
    server.terminate();
    server.waitForFinished();
    return 0;
}
