// norvy: the desktop program.
#include "AppWindow.h"
#include "RouteTable.h"
#include "service/ServiceClient.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace {
// Saves the window once its first screen has loaded, then ends the program.
void takeScreenshot(AppWindow& window, const QString& file) {
    auto save = [&window, file] {
        if (window.hasFailed()) {
            std::fprintf(stderr, "norvy: %s\n", qPrintable(window.failure()));
            QCoreApplication::exit(1);
            return;
        }
        // Give the screen a moment to lay itself out and paint.
        QTimer::singleShot(400, &window, [&window, file] {
            const bool ok = window.grab().save(file, "PNG");
            if (!ok) std::fprintf(stderr, "norvy: cannot write %s\n", qPrintable(file));
            QCoreApplication::exit(ok ? 0 : 1);
        });
    };
    // A window on a configured service may have settled already while it was made.
    if (window.isSettled())
        save();
    else
        QObject::connect(&window, &AppWindow::settled, &window, save, Qt::SingleShotConnection);
    QTimer::singleShot(60000, &window, [] {
        std::fprintf(stderr, "norvy: the screen did not finish loading within 60 seconds\n");
        QCoreApplication::exit(1);
    });
}
// For bench_startup: prints "frame" when the window first paints, then "up"
// once a call to the service has been answered, and closes the window.
class StartupProbe : public QObject {
public:
    explicit StartupProbe(AppWindow& window) : window_(window) {
        window.installEventFilter(this);
        window.context().service->request("/health", RequestOptions{}, &window, [this](const ServiceResult&) {
            std::printf("up\n");
            std::fflush(stdout);
            window_.close();
        });
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            std::printf("frame\n");
            std::fflush(stdout);
        }
        return false;
    }

private:
    AppWindow& window_;
    bool painted_ = false;
};
} // namespace

int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform.startsWith("xcb")) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "norvy: error while running the application: no display is available\n");
        return 1;
    }
    // The document view's engine refuses to start as root unless told not to sandbox.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QApplication::setApplicationName("norvy");
    QApplication::setApplicationDisplayName("Norvy");
    QApplication::setApplicationVersion("0.1.0");
    QApplication::setOrganizationDomain("norvy.app");
    QApplication::setDesktopFileName("com.norvy.app");
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription("Norvy business management");
    args.addHelpOption();
    args.addVersionOption();
    args.addOption(
        {"screenshot", "Open PATH, wait until it has loaded, save the window to FILE and exit.", "file"});
    QCommandLineOption probe("startup-probe");
    probe.setFlags(QCommandLineOption::HiddenFromHelp);
    args.addOption(probe);
    args.addPositionalArgument("path", "The screen to start on, for example /dashboard.", "[path]");
    args.process(app);

    AppOptions options;
    options.start = Location::parse(args.positionalArguments().value(0, "/"));
    try {
        routes::table(); // two routes of one shape: name them and stop, rather than abort
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norvy: %s\n", e.what());
        return 1;
    }
    AppWindow window(options);
    // Reading the icon starts Qt's image readers, which the first frame can do without.
    QObject::connect(&window, &AppWindow::firstFrameDrawn, &window,
                     [] { QApplication::setWindowIcon(QIcon(":/icons/128x128.png")); });
    std::unique_ptr<StartupProbe> probing;
    if (args.isSet(probe)) probing = std::make_unique<StartupProbe>(window);
    window.show();
    if (args.isSet("screenshot")) takeScreenshot(window, args.value("screenshot"));
    return app.exec();
}
