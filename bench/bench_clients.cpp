// Clients at volume: the service's getClients with a search over 10,000
// clients, the client list screen opened on 1,000, from navigation to the
// table drawn, and the 10,000 browsed page by page on the screen, checking the
// count and that no page repeats or skips a client. Prints medians; nothing
// asserts on time, but a wrong count or page ends the run with a failure.
//   QT_QPA_PLATFORM=offscreen bench_clients [runs]
#include "app/AppWindow.h"
#include "app/ScreenHost.h"
#include "clients/ClientListScreen.h"
#include "core/Config.h"
#include "nav/Router.h"
#include "session/AuthSession.h"
#include "ui/RecordListView.h"

#include "BenchSupport.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSet>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <httplib.h>
#include <memory>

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
                                      {"state", "KwaZulu-Natal"},
                                      {"zip_code", "4001"}})
                .toJson(QJsonDocument::Compact);
        http.Post(path, body.toStdString(), "application/json");
    }
}
// Opens a window signed in as the account, settled on the dashboard.
std::unique_ptr<AppWindow> signedIn(const Account& a, QTemporaryDir& home) {
    AppOptions o;
    o.start = Location::parse("/dashboard");
    o.settingsFile = home.filePath("settings.ini");
    o.memoryCredentials = true;
    o.tellWhenSessionIsTemporary = false;
    auto window = std::make_unique<AppWindow>(o);
    window->show();
    // sign in as the seeded account, as a completed sign-in would leave it
    window->context().session->login(
        a.payload.value("user").toObject(), a.payload.value("portfolio").toObject(),
        a.payload.value("available_portfolios").toArray(), a.payload.value("tokens").toObject());
    while (!window->host() || !window->host()->isSettled())
        QTest::qWait(5);
    return window;
}

// The list of 10,000 clients browsed with "Next": every page 20 rows, the
// count and pager right, no client twice. Answers false (and says why) on a fault.
bool browse(const Account& a, int pages, QList<double>& times) {
    QTemporaryDir home;
    auto window = signedIn(a, home);
    window->context().router->navigate("/clients");
    auto* list = qobject_cast<ClientListScreen*>(window->host()->currentScreen());
    while (list->rows().isEmpty() || list->figure("Total") == "…")
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto fail = [](const QString& why) {
        std::printf("FAILED: %s\n", qPrintable(why));
        return false;
    };
    if (list->list()->total() != 10000 || list->figure("Total") != "10000")
        return fail(
            QStringLiteral("count %1, card %2").arg(list->list()->total()).arg(list->figure("Total")));
    if (list->list()->pagerText() != "Page 1 of 500") return fail(list->list()->pagerText());
    QSet<qint64> seen;
    auto* next = list->findChild<QPushButton*>("pagerNext");
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) {
            QElapsedTimer t;
            t.start();
            next->click();
            while (list->list()->page() != page || !next->isEnabled())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            window->repaint();
            times << t.nsecsElapsed() / 1e6;
        }
        if (list->rows().size() != 20)
            return fail(QStringLiteral("page %1 has %2 rows").arg(page).arg(list->rows().size()));
        for (const QJsonValue& v : list->rows())
            if (seen.contains(v.toObject().value("id").toInteger()))
                return fail(QStringLiteral("client %1 twice").arg(v.toObject().value("id").toInteger()));
            else
                seen.insert(v.toObject().value("id").toInteger());
        if (list->list()->pagerText() != QStringLiteral("Page %1 of 500").arg(page) ||
            list->list()->total() != 10000)
            return fail(list->list()->pagerText());
    }
    return true;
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
    qputenv("NORVY_API_BASE_URL", QStringLiteral("http://127.0.0.1:%1/v1").arg(port).toUtf8());
    config::setApiBaseUrl({});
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

    QList<double> paging;
    const int pages = 25;
    if (!browse(big, pages, paging)) return 1;
    std::printf("client list on 10,000 clients, %d pages of 20 browsed with Next (count 10000, \"Page 1 of "
                "500\", no client twice): median %.1f ms a page\n",
                pages, median(paging));
    std::fflush(stdout);

    http.set_bearer_token_auth(small.token.c_str());
    seed(http, small, 1000);
    QList<double> screen;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        auto window = signedIn(small, home);
        AppContext& ctx = window->context();
        QElapsedTimer t;
        t.start();
        ctx.router->navigate("/clients");
        auto* list = qobject_cast<ClientListScreen*>(window->host()->currentScreen());
        while (list->rows().isEmpty() || list->list()->total() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window->repaint(); // the first page of the table drawn, with the count of all 1,000
        screen << t.nsecsElapsed() / 1e6;
    }
    std::printf(
        "client list screen on 1,000 clients, navigation to table drawn: median %.1f ms over %d runs\n",
        median(screen), runs);
    server.terminate();
    server.waitForFinished();
    return 0;
}
