// Employees at volume: getEmployees over 500 employees with every field filled, and the employee
// list screen opened on them, from navigation to the table drawn with its figures. Prints
// medians; nothing asserts on time, but a wrong count ends the run with a failure.
//   QT_QPA_PLATFORM=offscreen bench_employees [runs]
#include "app/AppWindow.h"
#include "app/ScreenHost.h"
#include "core/Config.h"
#include "nav/Router.h"
#include "payroll/EmployeeListScreen.h"
#include "session/AuthSession.h"
#include "ui/RecordListView.h"

#include "BenchSupport.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <httplib.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    QTemporaryDir dir;
    QProcess server;
    const int port = startBenchServer(server, dir.filePath("bench.db"));
    if (!port) return 1;
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    const QByteArray signUp = QJsonDocument(QJsonObject{{"first_name", "Bench"},
                                                        {"last_name", "Mark"},
                                                        {"email", "payroll@example.co.za"},
                                                        {"password", "Str0ng!pass"}})
                                  .toJson(QJsonDocument::Compact);
    const QJsonObject account =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(
                http.Post("/v1/auth/register", signUp.toStdString(), "application/json")->body))
            .object()
            .value("data")
            .toObject();
    const qint64 pid = account.value("portfolio").toObject().value("id").toInteger();
    http.set_bearer_token_auth(
        account.value("tokens").toObject().value("access_token").toString().toStdString().c_str());
    const std::string path = "/v1/portfolios/" + std::to_string(pid) + "/employees";
    static const char* firsts[] = {"Thandi", "Pieter", "Aisha",   "Sipho",
                                   "Megan",  "Kagiso", "Lindiwe", "Johan"};
    for (int i = 0; i < 500; ++i) {
        const QJsonObject e{{"first_name", firsts[i % 8]},
                            {"last_name", QStringLiteral("Employee%1").arg(i)},
                            {"email", QStringLiteral("e%1@example.co.za").arg(i)},
                            {"phone", "+27825550100"},
                            {"position", "Clerk"},
                            {"department", i % 3 ? "Finance" : "Operations"},
                            {"hire_date", "2026-03-01"},
                            {"salary", 15000 + i},
                            {"employee_id", QStringLiteral("EMP-%1").arg(i)},
                            {"id_number", "8001015009087"},
                            {"tax_number", "0123456782"},
                            {"bank_account_number", "6200123456"},
                            {"bank_branch_code", "250655"},
                            {"notes", "Onboarded with the March intake; contract and tax forms on file."},
                            {"status", i % 10 ? "active" : "on_leave"}};
        http.Post(path, QJsonDocument(e).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    }
    QList<double> service;
    for (int i = 0; i < runs * 5; ++i) {
        QElapsedTimer t;
        t.start();
        const auto r = http.Get(path);
        service << t.nsecsElapsed() / 1e6;
        if (QJsonDocument::fromJson(QByteArray::fromStdString(r->body))
                .object()
                .value("data")
                .toObject()
                .value("employees")
                .toArray()
                .size() != 500) {
            std::printf("FAILED: the list does not hold 500 employees\n");
            return 1;
        }
    }
    std::printf("getEmployees over 500 employees: median %.1f ms over %lld calls\n", median(service),
                qsizetype(service.size()));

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
        window.resize(1366, 768);
        window.show();
        window.context().session->login(
            account.value("user").toObject(), account.value("portfolio").toObject(),
            account.value("available_portfolios").toArray(), account.value("tokens").toObject());
        while (!window.host() || !window.host()->isSettled())
            QTest::qWait(5);
        QElapsedTimer t;
        t.start();
        window.context().router->navigate("/payroll");
        auto* list = qobject_cast<EmployeeListScreen*>(window.host()->currentScreen());
        while (!list->isReady())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window.repaint(); // the table drawn with the figures of all 500
        screen << t.nsecsElapsed() / 1e6;
        if (list->list()->loaded().size() != 500 || list->figure("Total") != "500") {
            std::printf("FAILED: the screen shows %s employees\n", qPrintable(list->figure("Total")));
            return 1;
        }
    }
    std::printf(
        "employee list screen on 500 employees, navigation to table drawn: median %.1f ms over %d runs\n",
        median(screen), runs);
    server.terminate();
    server.waitForFinished();
    return 0;
}
