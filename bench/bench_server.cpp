// The service under load on this machine: sign-ins per second (bound by the
// Argon2id hash, by design) and signed-in portfolio list reads per second.
//   bench_server [seconds-per-figure]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include "BenchSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <httplib.h>
#include <sodium.h>
#include <thread>
#include <vector>

namespace {
struct Figure {
    long count;
    double seconds;
};

template <typename Call>
Figure hammer(int threads, double seconds, Call call) {
    std::atomic<long> done = 0;
    std::atomic<bool> stop = false;
    std::vector<std::thread> pool;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&] {
            while (!stop) {
                if (call()) ++done;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000)));
    stop = true;
    for (auto& th : pool) th.join();
    return Figure{done.load(), t.nsecsElapsed() / 1e9};
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    QTemporaryDir dir;
    QProcess server;
    const int port = startBenchServer(server, dir.filePath("bench.db"), {"--threads", "16"});
    if (!port) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    const std::string body =
        R"({"first_name":"Bench","last_name":"Mark","email":"bench@example.co.za","password":"Str0ng!pass"})";
    httplib::Client setup("127.0.0.1", port);
    auto reg = setup.Post("/v1/auth/register", body, "application/json");
    const QJsonObject payload = QJsonDocument::fromJson(QByteArray::fromStdString(reg->body)).object().value("data").toObject();
    const std::string token = payload.value("tokens").toObject().value("access_token").toString().toStdString();

    std::printf("norvy-server on 127.0.0.1:%d, SQLite, 16 worker threads, %u cores\n", port, std::thread::hardware_concurrency());
    std::printf("password hash: Argon2id, libsodium interactive cost (opslimit %llu, memlimit %zu MiB)\n",
                static_cast<unsigned long long>(crypto_pwhash_OPSLIMIT_INTERACTIVE),
                static_cast<size_t>(crypto_pwhash_MEMLIMIT_INTERACTIVE / (1024 * 1024)));
    const std::string login = R"({"email":"bench@example.co.za","password":"Str0ng!pass"})";
    for (int threads : {1, 2, 4}) {
        const Figure f = hammer(threads, seconds, [&] {
            thread_local httplib::Client c("127.0.0.1", port);
            auto r = c.Post("/v1/auth/login", login, "application/json");
            return r && r->status == 200;
        });
        std::printf("sign-ins, %d client(s): %.1f/s (%ld in %.1f s)\n", threads, f.count / f.seconds, f.count, f.seconds);
    }
    for (int threads : {1, 8, 32}) {
        const Figure f = hammer(threads, seconds, [&] {
            thread_local httplib::Client c("127.0.0.1", port);
            thread_local bool init = (c.set_bearer_token_auth(token.c_str()), c.set_keep_alive(true), true);
            (void)init;
            auto r = c.Get("/v1/portfolios");
            return r && r->status == 200;
        });
        std::printf("GET /portfolios signed in, %d client(s): %.0f/s (%ld in %.1f s)\n", threads, f.count / f.seconds,
                    f.count, f.seconds);
    }
    server.terminate();
    server.waitForFinished();
    return 0;
}
