// Clients at volume: the service's getClients with a search over 10,000
// clients, and the client list screen opened on 1,000, from navigation to the
// table drawn. Prints medians; nothing asserts on time.
//   QT_QPA_PLATFORM=offscreen bench_clients [runs]
#include "app/AppWindow.h"
#include "app/Router.h"
#include "app/ScreenHost.h"
#include "clients/ClientListScreen.h"
#include "core/Config.h"
#include "identity/AuthSession.h"
#include "ui/RecordListView.h"

#include "BenchSupport.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <httplib.h>

namespace {
struct Account {
    QJsonObject payload;
    std::string token;
    qint64 pid;
};

Account signUp(httplib::Client& http, const QString& email) {
    const QByteArray body = QJsonDocument(QJsonObject{{"first_name", "Bench"},
                                                      {"last_name", "Mark"},
                                                      {"email", email},
                                                      {"password", "Str0ng!pass"}})
                                .toJson(QJsonDocument::Compact);
    auto r = http.Post("/v1/auth/register", body.toStdString(), "application/json");
    const QJsonObject data =
        QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object().value("data").toObject();
    return {data, data.value("tokens").toObject().value("access_token").toString().toStdString(),
            data.value("portfolio").toObject().value("id").toInteger()};
}

void seed(httplib::Client& http, const Account& a, int count) {
    static const char* firsts[] = {"Thandi", "Pieter", "Aisha",   "Sipho",
                                   "Megan",  "Kagiso", "Lindiwe", "Johan"};
    const std::string path = "/v1/portfolios/" + std::to_string(a.pid) + "/clients";
    for (int i = 0; i < count; ++i) {
        const QByteArray body =
            QJsonDocument(QJsonObject{{"first_name", firsts[i % 8]},
                                      {"last_name", QStringLiteral("Client%1").arg(i)},
                                      {"email", QStringLiteral("c%1@example.co.za").arg(i)},
                                      {"company", QStringLiteral("Firm %1").arg(i)},
                                      {"address", "1 Main Road"},
                                      {"city", "Durban"},
                                      {"state", "KZN"},
                                      {"zip_code", "4001"}})
                .toJson(QJsonDocument::Compact);
        http.Post(path, body.toStdString(), "application/json");
    }
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    QTemporaryDir dir;
    QProcess server;
    const int port = startBenchServer(server, dir.filePath("bench.db"));
    if (!port) return 1;
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    const Account big = signUp(http, "big@example.co.za"), small = signUp(http, "small@example.co.za");
    http.set_bearer_token_auth(big.token.c_str());
    QElapsedTimer seeding;
    seeding.start();
    seed(http, big, 10000);
    std::printf("seeded 10,000 clients in %.1f s\n", seeding.elapsed() / 1000.0);
    std::fflush(stdout);
    QList<double> search;
    const std::string path =
        "/v1/portfolios/" + std::to_string(big.pid) + "/clients?search=client12&page=1&limit=20";
    for (int i = 0; i < runs * 5; ++i) {
        QElapsedTimer t;
        t.start();
        http.Get(path);
        search << t.nsecsElapsed() / 1e6;
    }
    std::printf("getClients, search over 10,000 clients: median %.2f ms over %lld calls\n", median(search),
                qsizetype(search.size()));

    http.set_bearer_token_auth(small.token.c_str());
    seed(http, small, 1000);
    qputenv("NORVY_API_BASE_URL", QStringLiteral("http://127.0.0.1:%1/v1").arg(port).toUtf8());
    config::setApiBaseUrl({});
    QList<double> screen;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        AppOptions o;
        o.start = Location::parse("/dashboard");
        o.settingsFile = home.filePath("settings.ini");
        o.memoryCredentials = true;
        o.tellWhenSessionIsTemporary = false;
        AppWindow window(o);
        window.show();
        AppContext& ctx = window.context();
        // sign in as the seeded account, as a completed sign-in would leave it
        ctx.session->login(
            small.payload.value("user").toObject(), small.payload.value("portfolio").toObject(),
            small.payload.value("available_portfolios").toArray(), small.payload.value("tokens").toObject());
        while (!window.host() || !window.host()->isSettled())
            QTest::qWait(5);
        QElapsedTimer t;
        t.start();
        ctx.router->navigate("/clients");
        auto* list = qobject_cast<ClientListScreen*>(window.host()->currentScreen());
        while (list->rows().isEmpty() || list->list()->total() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window.repaint(); // the first page of the table drawn, with the count of all 1,000
        screen << t.nsecsElapsed() / 1e6;
    }
    std::printf(
        "client list screen on 1,000 clients, navigation to table drawn: median %.1f ms over %d runs\n",
        median(screen), runs);
    server.terminate();
    server.waitForFinished();
    return 0;
}
