// Invoices at volume: the list's figures (cards, status counts, charts) over
// 100,000 invoices of one portfolio, the list searched and paged among them,
// and a payment recorded. Prints medians; nothing asserts on time.
//   bench_invoices [runs]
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
double timed(httplib::Client& http, const std::string& path, int runs) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        auto r = http.Get(path);
        times << t.nsecsElapsed() / 1e6;
        if (!r || r->status != 200) std::printf("  %s answered %d\n", path.c_str(), r ? r->status : 0);
    }
    return median(times);
}

// Writes `count` invoices with one line each straight into the database: what
// a business accumulates over the years, without waiting for 100,000 requests.
void seedInvoices(const QString& file, qint64 pid, const QList<qint64>& clients, int count) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=30000");
        db.open();
        db.transaction();
        QSqlQuery inv(db), item(db);
        inv.prepare("INSERT INTO invoices (portfolio_id, client_id, invoice_number, status, issue_date, "
                    "due_date, subtotal_cents, "
                    "tax_rate_bp, tax_cents, discount_cents, total_cents, paid_cents, currency, paid_at, "
                    "created_at, updated_at) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, 1500, ?, 0, ?, ?, 'ZAR', ?, ?, ?)");
        item.prepare("INSERT INTO invoice_items (invoice_id, sort_order, description, quantity_units, "
                     "unit_price_cents, "
                     "total_cents) VALUES (?, 0, 'Consulting', 10000, ?, ?)");
        const QStringList statuses = {"paid", "paid", "paid", "sent", "pending", "draft"};
        const QDate today = QDate::currentDate();
        for (int i = 0; i < count; ++i) {
            const QDate issued = today.addDays(-(i % 1500));
            const QString status = statuses[i % statuses.size()];
            const qint64 sub = 50000 + (i % 997) * 1000, tax = (sub * 15 + 50) / 100, total = sub + tax;
            const QString stamp = issued.toString("yyyy-MM-dd") + "T09:00:00.000Z";
            inv.addBindValue(pid);
            inv.addBindValue(clients[i % clients.size()]);
            inv.addBindValue(QStringLiteral("HIST-%1").arg(i, 6, 10, QChar('0')));
            inv.addBindValue(status);
            inv.addBindValue(issued.toString("yyyy-MM-dd"));
            inv.addBindValue(issued.addDays(30).toString("yyyy-MM-dd"));
            inv.addBindValue(sub);
            inv.addBindValue(tax);
            inv.addBindValue(total);
            inv.addBindValue(status == "paid" ? total : 0);
            inv.addBindValue(status == "paid" ? QVariant(stamp) : QVariant());
            inv.addBindValue(stamp);
            inv.addBindValue(stamp);
            inv.exec();
            item.addBindValue(inv.lastInsertId());
            item.addBindValue(sub);
            item.addBindValue(sub);
            item.exec();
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
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NORVY_BENCH_KEEP"));
    const QString file = dir.filePath("bench.db");
    QProcess server;
    const int port = startBenchServer(server, file);
    if (!port) return 1;
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    const auto [base, pid, token] = signUpBenchAccount(http, "invoices@example.co.za");
    const QList<qint64> clients = seedBenchClients(http, base, 200);
    QElapsedTimer seeding;
    seeding.start();
    seedInvoices(file, pid, clients, 100000);
    std::printf("seeded 100,000 invoices in %.1f s (%s)\n", seeding.elapsed() / 1000.0, qPrintable(file));
    if (!qEnvironmentVariableIsEmpty("NORVY_BENCH_KEEP")) return 0;

    std::printf("figures over 100,000 invoices (GET …/invoices/summary): median %.1f ms over %d calls\n",
                timed(http, base + "/invoices/summary", runs), runs);
    std::printf("list, first page of 8: median %.1f ms\n",
                timed(http, base + "/invoices?page=1&per_page=8", runs));
    std::printf("list, overdue filter, page 50: median %.1f ms\n",
                timed(http, base + "/invoices?status=overdue&page=50&per_page=8", runs));
    std::printf("list, search \"firm 12\": median %.1f ms\n",
                timed(http, base + "/invoices?search=firm%2012&page=1&per_page=8", runs));
    std::printf("portfolio detail with its stats: median %.1f ms\n", timed(http, base, runs));
    std::printf("clients overview (aging, top customers): median %.1f ms\n",
                timed(http, base + "/clients/overview", runs));
    std::printf("clients sorted by Top Billed: median %.1f ms\n",
                timed(http, base + "/clients?sort=total_billed%20DESC&page=1&limit=20", runs));

    const qint64 iid =
        postJson(http, base + "/invoices",
                 {{"client_id", clients.first()},
                  {"status", "sent"},
                  {"items", QJsonArray{QJsonObject{
                                {"description", "Support"}, {"quantity", 1}, {"unit_price", 1000000}}}}})
            .value("invoice")
            .toObject()
            .value("id")
            .toInteger();
    QList<double> pay;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        postJson(http, base + "/invoices/" + std::to_string(iid) + "/record-payment",
                 {{"amount", 10},
                  {"payment_date", QDate::currentDate().toString("yyyy-MM-dd")},
                  {"payment_method", "eft"}});
        pay << t.nsecsElapsed() / 1e6;
    }
    std::printf("record a payment: median %.1f ms\n", median(pay));
    server.terminate();
    server.waitForFinished();
    return 0;
}
