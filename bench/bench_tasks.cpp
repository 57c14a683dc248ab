// Tasks at volume: the task screen opened on 2,000 tasks as a list and as a board, from
// navigation to every page read and the view drawn, and a silent reload of all 2,000. Prints
// medians; nothing asserts on time, but a wrong count ends the run with a failure.
//   QT_QPA_PLATFORM=offscreen bench_tasks [runs]
#include "app/AppWindow.h"
#include "app/ScreenHost.h"
#include "core/Config.h"
#include "nav/Router.h"
#include "session/AuthSession.h"
#include "tasks/TasksScreen.h"
#include "ui/Board.h"
#include "ui/RecordListView.h"

#include "BenchSupport.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {
constexpr int kTasks = 2000;

std::unique_ptr<AppWindow> signedIn(const QJsonObject& payload, QTemporaryDir& home) {
    AppOptions o;
    o.start = Location::parse("/dashboard");
    o.settingsFile = home.filePath("settings.ini");
    o.memoryCredentials = true;
    o.tellWhenSessionIsTemporary = false;
    auto window = std::make_unique<AppWindow>(o);
    window->resize(1366, 768);
    window->show();
    window->context().session->login(payload.value("user").toObject(), payload.value("portfolio").toObject(),
                                     payload.value("available_portfolios").toArray(),
                                     payload.value("tokens").toObject());
    while (!window->host() || !window->host()->isSettled())
        QTest::qWait(5);
    return window;
}

// From navigation to all tasks read and the view drawn, in milliseconds; -1 on a wrong count.
double open(AppWindow& window, const QString& view) {
    QElapsedTimer t;
    t.start();
    window.context().router->navigate("/tasks?view=" + view);
    auto* tasks = qobject_cast<TasksScreen*>(window.host()->currentScreen());
    while (tasks->loads() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window.repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    return tasks->tasks().size() == kTasks ? ms : -1;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir dir;
    QProcess server;
    const int port = startBenchServer(server, dir.filePath("bench.db"));
    if (!port) return 1;
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    const QJsonObject payload = postJson(http, "/v1/auth/register",
                                         {{"first_name", "Bench"},
                                          {"last_name", "Mark"},
                                          {"email", "tasks@example.co.za"},
                                          {"password", "Str0ng!pass"}});
    const qint64 pid = payload.value("portfolio").toObject().value("id").toInteger();
    http.set_bearer_token_auth(
        payload.value("tokens").toObject().value("access_token").toString().toStdString());
    qputenv("NORVY_API_BASE_URL", QStringLiteral("http://127.0.0.1:%1/v1").arg(port).toUtf8());
    config::setApiBaseUrl({});
    static const char* statuses[] = {"todo", "in_progress", "review", "cancelled", "completed"};
    const std::string path = "/v1/portfolios/" + std::to_string(pid) + "/tasks";
    for (int i = 0; i < kTasks; ++i)
        postJson(http, path,
                 {{"title", QStringLiteral("Task %1 for the Sea Point fit-out").arg(i)},
                  {"status", statuses[i % 5]},
                  {"due_date", QDate::currentDate().addDays(i % 30 - 10).toString("yyyy-MM-dd")},
                  {"estimated_hours", 2}});
    QList<double> list, board, reload;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        auto window = signedIn(payload, home);
        const double l = open(*window, "list"), b = open(*window, "board");
        if (l < 0 || b < 0) {
            std::printf("FAILED: the screen did not hold all %d tasks\n", kTasks);
            return 1;
        }
        list << l;
        board << b;
        auto* tasks = qobject_cast<TasksScreen*>(window->host()->currentScreen());
        const int before = tasks->loads();
        QElapsedTimer t;
        t.start();
        tasks->reload(true);
        while (tasks->loads() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window->repaint();
        reload << t.nsecsElapsed() / 1e6;
    }
    std::printf(
        "task screen on %d tasks, navigation to all pages read and drawn: list median %.0f ms, board median "
        "%.0f ms; silent reload of the board %.0f ms (%d runs)\n",
        kTasks, median(list), median(board), median(reload), runs);
    server.terminate();
    server.waitForFinished();
    return 0;
}
