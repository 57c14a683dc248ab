// The window against the real service: what it shows first, and that the
// program's own local service goes away with the window.
#include "ServerFixture.h"
#include "app/AppWindow.h"
#include "app/LoadingScreen.h"
#include "app/ScreenHost.h"
#include "core/Config.h"
#include "nav/Router.h"
#include "service/ServiceClient.h"
#include "ui/Screen.h"

#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QtTest>
#include <optional>

namespace {
// Asks pgrep for children of the given process only (-P), matching the whole command line (-f), so
// a server started by another program on the machine is not listed. Output such as "4711\n" gives
// one entry; no match gives no output and so an empty list.
QStringList serverIds(qint64 parent) {
    QProcess ps;
    ps.start("pgrep", {"-P", QString::number(parent), "-f", "norvy-server"});
    ps.waitForFinished();
    return QString::fromUtf8(ps.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Uses the same search as serverIds but returns just the number, 0 when nothing matches.
int runningServers(qint64 parent) {
    QProcess ps;
    ps.start("pgrep", {"-P", QString::number(parent), "-f", "norvy-server"});
    ps.waitForFinished();
    return QString::fromUtf8(ps.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
}
} // namespace

// Tests the window with two kinds of service: one named by NORVY_API_BASE_URL, or, when no address
// is set, a server the window starts as a child of this process. The address in config is shared
// by the whole process, so tests of the window's own service clear it first and then watch it to
// learn when the service is up. Settings and data live in one temporary folder, which goes away
// with the test object.
class StartTest : public QObject {
    Q_OBJECT
    QTemporaryDir home;

    // Every window gets the same settings file and data folder under the temporary home, so the
    // user's own are not touched, but what one test stores there is found by the next.
    AppOptions options(const QString& path) {
        AppOptions o;
        o.start = Location::parse(path);
        o.settingsFile = home.filePath("settings.ini");
        o.memoryCredentials = true;
        o.dataFolder = home.filePath("data");
        return o;
    }

private slots:
    void initTestCase() { qputenv("NORVY_SERVER_PROGRAM", NORVY_SERVER_BIN); }

    void guardedStartLeadsToSignIn() {
        ServerFixture server;
        QVERIFY(server.start());
        // Set before the window is made, so that it uses this service and does not start its own.
        qputenv("NORVY_API_BASE_URL", server.baseUrl().toUtf8());
        AppWindow window(options("/dashboard"));
        window.show();
        // The host may still be null at first, so it is checked before it is asked whether it has
        // settled.
        QTRY_VERIFY_WITH_TIMEOUT(window.host() && window.host()->isSettled(), 10000);
        QCOMPARE(window.context().router->current().path, QString("/login"));
        // The sign-in page carries the page first asked for in its state, so the way back to it is
        // not lost.
        QCOMPARE(window.context().router->current().state.value("from").toString(), QString("/dashboard"));
        const auto labels = window.host()->currentScreen()->findChildren<QLabel*>();
        QVERIFY(
            std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Welcome Back"; }));
        qunsetenv("NORVY_API_BASE_URL");
    }

    void embeddedServiceStopsWithTheWindow() {
        // Unset here as well, because a failed check in the test before returns early and never
        // reaches its own unset.
        qunsetenv("NORVY_API_BASE_URL");
        // Without this an address left from an earlier window would end the wait below before the
        // new service is up.
        config::setApiBaseUrl({});
        // Made on the heap so that it can be destroyed before the final count.
        auto* window = new AppWindow(options("/login"));
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(!config::apiBaseUrl().isEmpty(), 15000); // the service is up
        QCOMPARE(runningServers(QCoreApplication::applicationPid()), 1);
        window->close();
        delete window;
        // Counted once, with no retry, so the server has to be gone by the time the window's
        // destructor returns.
        QCOMPARE(runningServers(QCoreApplication::applicationPid()), 0);
    }

    void signInDrawnWhileTheServiceStartsAndCallsWait() {
        config::setApiBaseUrl({});
        auto* window = new AppWindow(options("/login"));
        window->show();
        // Drawn at once, before the program's own service answers.
        QVERIFY(window->host()->isSettled());
        QVERIFY(config::apiBaseUrl().isEmpty());
        QCOMPARE(window->host()->currentScreen()->objectName(), QString("loginScreen"));
        ServiceResult answer;
        bool answered = false;
        // Sent while the address is still empty. The answer can come only after the service is up,
        // so this shows that the call is held back and not failed.
        window->context().service->request("/health", RequestOptions{}, window, [&](const ServiceResult& r) {
            answer = r;
            answered = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 15000);
        QVERIFY2(answer.ok, qPrintable(answer.error));
        QCOMPARE(answer.status, 200);
        window->close();
        delete window;
        QCOMPARE(runningServers(QCoreApplication::applicationPid()), 0);
    }

    // The program's own service stopped under it is started once more on its address; calls
    // then answer again. A second stop is said in plain words.
    void aStoppedOwnServiceIsRestartedOnce() {
        config::setApiBaseUrl({});
        auto* window = new AppWindow(options("/login"));
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(!config::apiBaseUrl().isEmpty(), 15000);
        const QString address = config::apiBaseUrl();
        // Turns the callback into a plain return value: up to 300 waits of 50 ms, 15 seconds in
        // all, with the event loop running meanwhile. Without an answer the result is a default
        // ServiceResult.
        const auto health = [window]() -> ServiceResult {
            std::optional<ServiceResult> answer;
            window->context().service->request("/health", RequestOptions{}, window,
                                               [&](const ServiceResult& r) { answer = r; });
            for (int i = 0; i < 300 && !answer; ++i)
                QTest::qWait(50);
            return answer.value_or(ServiceResult{});
        };
        QVERIFY(health().ok);
        // Kills the server only when exactly one is found, and reports whether that was so. KILL
        // cannot be caught, so the server gets no chance to shut down in order.
        const auto stopOwnService = [] {
            const QStringList ids = serverIds(QCoreApplication::applicationPid());
            if (ids.size() == 1) QProcess::execute("kill", {"-KILL", ids.first()});
            return ids.size() == 1;
        };
        QVERIFY(stopOwnService());
        // The macro evaluates this again until it holds. The count comes first, so no health call
        // is made while no server is running.
        QTRY_VERIFY_WITH_TIMEOUT(runningServers(QCoreApplication::applicationPid()) == 1 && health().ok,
                                 15000);
        QCOMPARE(config::apiBaseUrl(), address); // the same address, so nothing else needs telling

        QVERIFY(stopOwnService());
        // The restart has been used up, so this time the window ends on the loading screen with a
        // message instead of coming back.
        QTRY_VERIFY_WITH_TIMEOUT(window->isSettled() && window->findChild<LoadingScreen*>() != nullptr,
                                 15000);
        QStringList texts;
        for (QLabel* l : window->findChild<LoadingScreen*>()->findChildren<QLabel*>())
            texts << l->text();
        QVERIFY2(texts.join(' ').contains("stopped again"), qPrintable(texts.join(" | ")));
        window->close();
        delete window;
    }

    void closingWhileStartingLeavesNoServer() {
        config::setApiBaseUrl({});
        auto* window = new AppWindow(options("/login"));
        window->show();
        QTest::qWait(20); // the service is still starting
        // Proves the window is closed during the start. Had the service already answered, the test
        // would fail here instead of passing on the wrong case.
        QVERIFY(config::apiBaseUrl().isEmpty());
        window->close();
        delete window;
        QCOMPARE(runningServers(QCoreApplication::applicationPid()), 0);
    }

    void screenshotOnAConfiguredService() {
        ServerFixture server;
        QVERIFY(server.start());
        QProcess norvy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NORVY_API_BASE_URL", server.baseUrl());
        // The program runs as a separate process and does not get the options used above, so its
        // configuration folder is moved into the temporary home this way.
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        norvy.setProcessEnvironment(env);
        const QString shot = home.filePath("login.png");
        norvy.start(NORVY_BIN, {"--screenshot", shot, "/login"});
        QVERIFY(norvy.waitForFinished(30000));
        QVERIFY2(norvy.exitCode() == 0, norvy.readAllStandardError().constData());
        // A missing or unreadable file loads as a null image with width 0, so this also shows that
        // the picture was written.
        QVERIFY(QImage(shot).width() > 0);
    }

    void missingServiceProgramIsReported() {
        config::setApiBaseUrl({});
        // A path with no program behind it, so the start itself fails.
        qputenv("NORVY_SERVER_PROGRAM", "/nonexistent/norvy-server");
        AppWindow window(options("/login"));
        QSignalSpy settled(&window, &AppWindow::settled);
        QTRY_VERIFY_WITH_TIMEOUT(window.hasFailed(), 10000);
        QVERIFY(window.failure().contains("could not be started"));
        // initTestCase sets the path only once, so it is put back for whatever runs after this.
        qputenv("NORVY_SERVER_PROGRAM", NORVY_SERVER_BIN);
    }
};

QTEST_MAIN(StartTest)
#include "test_start.moc"
