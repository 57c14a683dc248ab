// Start to first frame: the program's window against a bare Qt window (the
// floor), each timed from construction to its first paint, in fresh processes.
//   bench_startup [runs]      (needs NORVY_API_BASE_URL or starts the local service)
#include "app/AppWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
class FirstPaint : public QObject {
public:
    QElapsedTimer timer;
    qint64 elapsedUs = -1;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && elapsedUs < 0) {
            elapsedUs = timer.nsecsElapsed() / 1000;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

int measureOnce(const QString& kind) {
    FirstPaint probe;
    QTemporaryDir dir;
    probe.timer.start();
    std::unique_ptr<QWidget> window;
    if (kind == "bare") {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
    } else {
        AppOptions o;
        o.start = Location::parse("/login");
        o.settingsFile = dir.filePath("settings.ini");
        o.dataFolder = dir.filePath("data");
        o.memoryCredentials = true;
        window = std::make_unique<AppWindow>(o);
    }
    window->installEventFilter(&probe);
    window->show();
    qApp->exec();
    std::printf("%lld\n", static_cast<long long>(probe.elapsedUs));
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == "--once") return measureOnce(args[2]);
    const int runs = args.size() > 1 ? args[1].toInt() : 10;
    for (const QString kind : {"bare", "norvy"}) {
        QList<double> ms;
        for (int i = 0; i < runs; ++i) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(), {"--once", kind});
            p.waitForFinished(60000);
            ms << p.readAllStandardOutput().trimmed().toLongLong() / 1000.0;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%-6s first frame: median %.1f ms, min %.1f ms, max %.1f ms over %d runs\n", qPrintable(kind),
                    ms[ms.size() / 2], ms.first(), ms.last(), runs);
    }
    return 0;
}
