// Start-up and exit of the program, each in a fresh process, against a bare Qt
// window in the same run (the floor), so the figures are ratios that hold on a
// busy machine.
//   first frame: from starting the process to its window's first paint
//   exit:        from the window closing (after the program's own service has
//                answered a call) to the process having ended, service included
// A second floor is a bare window that lays out one line of text in the
// program's font: what any window with text pays (fontconfig reading its
// configuration and font lists, loading the font) and the bare one never does.
//   bench_startup [runs]      QT_QPA_PLATFORM=offscreen; norvy starts its own service
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {
// The floor: a plain window that reports its first paint and ends; with
// text, it also lays out one line in the program's default font first.
int bareWindow(bool withText) {
    struct Probe : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                std::printf("frame\n");
                std::fflush(stdout);
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
            return false;
        }
    } probe;
    QWidget window;
    window.resize(1200, 800);
    if (withText) {
        auto* line = new QLabel("Sign in to your Norvy account to continue");
        QFont font = line->font();
        font.setFamilies(
            {"Stack Sans Headline", "Anek Latin", "Inter", "Cantarell", "Noto Sans", "DejaVu Sans"});
        font.setPointSizeF(10.5);
        line->setFont(font);
        (new QVBoxLayout(&window))->addWidget(line);
    }
    window.installEventFilter(&probe);
    window.show();
    return qApp->exec();
}

struct Run {
    double frameMs = -1;
    double exitMs = -1;
};

// Starts the program, waits for "frame" (and "up"), then for the end.
Run measure(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    Run run;
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    QElapsedTimer closing;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine().trimmed();
            if (line == "frame" && run.frameMs < 0) run.frameMs = clock.nsecsElapsed() / 1e6;
            if (line == "up") closing.start();
        }
    });
    clock.start();
    p.start(program, args);
    p.waitForStarted();
    while (p.state() != QProcess::NotRunning)
        p.waitForFinished(10);
    p.waitForFinished(60000);
    if (closing.isValid()) run.exitMs = closing.nsecsElapsed() / 1e6;
    return run;
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == "--bare") return bareWindow(false);
    if (args.value(1) == "--bare-text") return bareWindow(true);
    const int runs = args.size() > 1 ? args[1].toInt() : 10;
    const QString norvy = QDir(QCoreApplication::applicationDirPath()).filePath("norvy");

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("NORVY_API_BASE_URL"); // the program starts its own service
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:"); // no keychain prompt

    QList<double> bare, text, frame, exit;
    // Interleaved, so all kinds meet the same load on the machine.
    for (int i = 0; i < runs; ++i) {
        bare << measure(QCoreApplication::applicationFilePath(), {"--bare"}, env).frameMs;
        text << measure(QCoreApplication::applicationFilePath(), {"--bare-text"}, env).frameMs;
        const Run r = measure(norvy, {"--startup-probe", "/login"}, env);
        frame << r.frameMs;
        exit << r.exitMs;
    }
    const double b = median(bare), t = median(text), f = median(frame);
    std::printf("bare Qt window   first frame: median %.1f ms\n", b);
    std::printf("  with one line of text:      median %.1f ms  (%.2fx the bare window)\n", t, t / b);
    std::printf(
        "norvy /login     first frame: median %.1f ms  (%.2fx the bare window, %.2fx the one with text)\n", f,
        f / b, f / t);
    std::printf("norvy exit with its own service: median %.1f ms, max %.1f ms over %d runs\n", median(exit),
                *std::max_element(exit.begin(), exit.end()), runs);
    return 0;
}
