// The service under load on this machine, side by side with the ceiling of its own transport
// (GET /v1/health) in one run: requests per second, p50, p99 and errors at 8 and 200 connections
// (wrk), signed-in reads, a clients page of 20 and a clients search over 100,000 clients; and
// sign-ins per second, which the Argon2id hash bounds by design. Beside each rate, the service's
// processor time per request, whose shares move far less with what else the machine is doing.
//   bench_server [seconds-per-figure]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <httplib.h>
#include <thread>
#include <unistd.h>

namespace {

struct Load {
    double rate = 0, p50 = 0, p99 = 0; // requests/s, milliseconds
    long errors = 0;
    double cpu = 0; // the service's processor time per request, microseconds
};

// Processor time the process has used (user and system), in microseconds: what a request costs
// the service does not move much with the load other programs put on the machine, unlike its rate.
double cpuMicros(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // the fields after the command's name, which is in parentheses and may hold spaces
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1e6 / double(sysconf(_SC_CLK_TCK));
}

double milliseconds(const QString& text) {
    const auto m = QRegularExpression("([0-9.]+)(us|ms|s)").match(text);
    const double v = m.captured(1).toDouble();
    return m.captured(2) == "us" ? v / 1000 : m.captured(2) == "s" ? v * 1000 : v;
}

// wrk against one address; errors are socket errors, time-outs and answers other than 2xx.
Load wrk(const QString& url, int connections, double seconds, const QString& token, qint64 serverPid) {
    QStringList args{"-t",        "2",
                     "-c",        QString::number(connections),
                     "-d",        QStringLiteral("%1s").arg(seconds),
                     "--latency", "--timeout",
                     "5s"};
    if (!token.isEmpty())
        args << "-H"
             << "Authorization: Bearer " + token;
    // The previous run's connections close first: requests still in the service when wrk stops
    // keep theirs open a moment, and from one address they would count against the new run's.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    QProcess p;
    const double cpuBefore = cpuMicros(serverPid);
    p.start("wrk", args << url);
    p.waitForFinished(int(seconds * 1000) + 30000);
    const double cpuAfter = cpuMicros(serverPid);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    Load l;
    const double requests = QRegularExpression("(\\d+) requests in").match(out).captured(1).toDouble();
    if (requests > 0) l.cpu = (cpuAfter - cpuBefore) / requests;
    l.rate = QRegularExpression("Requests/sec:\\s+([0-9.]+)").match(out).captured(1).toDouble();
    l.p50 = milliseconds(QRegularExpression("\\s50%\\s+(\\S+)").match(out).captured(1));
    l.p99 = milliseconds(QRegularExpression("\\s99%\\s+(\\S+)").match(out).captured(1));
    const auto socket =
        QRegularExpression("connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)").match(out);
    for (int i = 1; i <= 4; ++i)
        l.errors += socket.captured(i).toLong();
    l.errors += QRegularExpression("Non-2xx or 3xx responses: (\\d+)").match(out).captured(1).toLong();
    return l;
}

// 100,000 clients written straight into the database the service opened, in one transaction.
bool seedClients(const QString& file, qint64 portfolioId, int count) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
    db.setDatabaseName(file);
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    if (!db.open()) return false;
    static const QStringList firsts = {"Thandi", "Pieter", "Aisha",   "Sipho",
                                       "Megan",  "Kagiso", "Lindiwe", "Johan"};
    static const QStringList cities = {"Johannesburg", "Cape Town", "Durban",
                                       "Pretoria",     "Gqeberha",  "Bloemfontein"};
    QSqlQuery q(db);
    db.transaction();
    q.prepare("INSERT INTO clients (portfolio_id, client_number, first_name, last_name, email, company, "
              "address, city, state, "
              "zip_code, country, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, '1 Main Road', ?, "
              "'Gauteng', '2000', "
              "'South Africa', '2026-12-01 08:00:00', '2026-12-01 08:00:00')");
    for (int i = 0; i < count; ++i) {
        q.addBindValue(portfolioId);
        q.addBindValue(QStringLiteral("CL-%1").arg(i + 1, 6, 10, QChar('0')));
        q.addBindValue(firsts[i % firsts.size()]);
        q.addBindValue(QStringLiteral("Client%1").arg(i, 6, 10, QChar('0')));
        q.addBindValue(QStringLiteral("client%1@example.co.za").arg(i));
        q.addBindValue(i % 10 == 0 ? QStringLiteral("Acme %1 (Pty) Ltd").arg(i)
                                   : QStringLiteral("Firm %1").arg(i));
        q.addBindValue(cities[i % cities.size()]);
        if (!q.exec()) {
            std::fprintf(stderr, "seeding failed: %s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return db.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    // Without wrk every rate would read 0: say so instead.
    if (QStandardPaths::findExecutable("wrk").isEmpty()) {
        std::fprintf(stderr, "bench_server needs wrk (apt-get install wrk)\n");
        return 1;
    }
    QTemporaryDir dir;
    QProcess server;
    const QString file = dir.filePath("bench.db");
    const int port = startBenchServer(server, file);
    if (!port) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    httplib::Client http("127.0.0.1", port);
    auto signUp = [&](const char* email) {
        const std::string body =
            std::string(R"({"first_name":"Bench","last_name":"Mark","password":"Str0ng!pass","email":")") +
            email + "\"}";
        const auto reg = http.Post("/v1/auth/register", body, "application/json");
        return QJsonDocument::fromJson(QByteArray::fromStdString(reg->body))
            .object()
            .value("data")
            .toObject();
    };
    // The reads in a portfolio of 10,000 clients; the search over one of 100,000.
    const QJsonObject payload = signUp("bench@example.co.za");
    const QString token = payload.value("tokens").toObject().value("access_token").toString();
    const qint64 pid = payload.value("portfolio").toObject().value("id").toInteger();
    const QJsonObject big = signUp("big@example.co.za");
    const QString bigToken = big.value("tokens").toObject().value("access_token").toString();
    const qint64 bigPid = big.value("portfolio").toObject().value("id").toInteger();
    const int clients = 100000;
    if (!seedClients(file, pid, 10000) || !seedClients(file, bigPid, clients)) return 1;

    const QString base = QStringLiteral("http://127.0.0.1:%1/v1").arg(port);
    const QString list = QStringLiteral("%1/portfolios/%2/clients").arg(base).arg(pid);
    std::printf("norvy-server on 127.0.0.1, SQLite, default workers, %u cores; reads in a portfolio of "
                "10,000 clients\n",
                std::thread::hardware_concurrency());
    std::printf(
        "| request | connections | requests/s | share of /health (mean of before and after) | p50 ms | "
        "p99 ms | errors | service CPU µs/request | share of /health by CPU "
        "|\n|---|---|---|---|---|---|---|---|---|\n");
    // The ceiling is taken before and after the reads and averaged: on a shared machine the load of
    // others drifts within a run, and one sample of it would tilt every share.
    auto row = [](const QString& name, int connections, const Load& l, double ceiling, double ceilingCpu) {
        std::printf("| %s | %d | %.0f | %.0f %% | %.2f | %.2f | %ld | %.0f | %.0f %% |\n", qPrintable(name),
                    connections, l.rate, 100 * l.rate / ceiling, l.p50, l.p99, l.errors, l.cpu,
                    l.cpu > 0 ? 100 * ceilingCpu / l.cpu : 0.0);
    };
    for (int connections : {8, 200}) {
        const Load before = wrk(base + "/health", connections, seconds, {}, server.processId());
        const QList<QPair<QString, QString>> reads = {
            {"GET /portfolios", base + "/portfolios"},
            {"clients page of 20", list + "?page=2&limit=20"},
            {"clients search \"acme 99\"", list + "?search=acme%2099&limit=20"}};
        QList<Load> loads;
        for (const auto& read : reads)
            loads << wrk(read.second, connections, seconds, token, server.processId());
        const Load after = wrk(base + "/health", connections, seconds, {}, server.processId());
        const double ceiling = (before.rate + after.rate) / 2, ceilingCpu = (before.cpu + after.cpu) / 2;
        row("GET /health (before)", connections, before, ceiling, ceilingCpu);
        for (int i = 0; i < reads.size(); ++i)
            row(reads[i].first, connections, loads[i], ceiling, ceilingCpu);
        row("GET /health (after)", connections, after, ceiling, ceilingCpu);
    }

    // One search at a time over the 100,000 clients: the median of 50.
    httplib::Client one("127.0.0.1", port);
    one.set_bearer_token_auth(bigToken.toStdString());
    one.set_keep_alive(true);
    QList<double> times;
    const std::string searchPath =
        QStringLiteral("/v1/portfolios/%1/clients?search=client0042&limit=20").arg(bigPid).toStdString();
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        const auto r = one.Get(searchPath);
        if (!r || r->status != 200) return 1;
        times << t.nsecsElapsed() / 1e6;
    }
    std::printf("\nclients search page over %d clients, one at a time: %.1f ms median of 50\n", clients,
                median(times));

    const std::string login = R"({"email":"bench@example.co.za","password":"Str0ng!pass"})";
    QElapsedTimer t;
    t.start();
    int signIns = 0;
    while (t.elapsed() < seconds * 1000)
        signIns += one.Post("/v1/auth/login", login, "application/json")->status == 200;
    std::printf("sign-ins, one client: %.1f/s (Argon2id, libsodium interactive cost)\n",
                signIns / (t.nsecsElapsed() / 1e9));
    server.terminate();
    server.waitForFinished();
    return 0;
}
