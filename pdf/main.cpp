// norvy-pdf: turns HTML documents into PDF files.
//   norvy-pdf [--host 127.0.0.1] [--port 0] [--pages 2] [--threads 8] [--public-base URL]...
// The key every request must carry in x-api-key comes from NORVY_PDF_API_KEY; there is no default.
// --public-base (or NORVY_PDF_PUBLIC_BASE, comma-separated) names the only web addresses documents
// may load from: the back-end's public files.
#include "DocumentScheme.h"
#include "PagePool.h"
#include "PdfServer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {
int g_signalPipe[2];
void onSignal(int) {
    (void)!::write(g_signalPipe[1], "x", 1);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        // Chromium refuses its sandbox to the root user; documents still run no script and load no files.
        QByteArray flags = "--disable-gpu --disable-extensions --no-first-run";
        if (::geteuid() == 0) flags += " --no-sandbox";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    DocumentScheme::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("norvy-pdf");

    QCommandLineParser args;
    args.addOptions({{"host", "Address to listen on.", "host", "127.0.0.1"},
                     {"port", "Port (0 picks a free one).", "port", "0"},
                     {"pages", "Warm pages kept ready.", "pages", "2"},
                     {"threads", "HTTP worker threads.", "threads", "8"},
                     {"public-base", "An address prefix documents may load files from.", "url"}});
    args.addHelpOption();
    args.process(app);

    const QByteArray key = qgetenv("NORVY_PDF_API_KEY").trimmed();
    if (key.isEmpty()) {
        std::fprintf(stderr, "norvy-pdf: set NORVY_PDF_API_KEY to the key clients must send\n");
        return 2;
    }
    qunsetenv("NORVY_PDF_API_KEY"); // not inherited by the browser's helper processes
    QStringList prefixes = args.values("public-base");
    prefixes += qEnvironmentVariable("NORVY_PDF_PUBLIC_BASE").split(',', Qt::SkipEmptyParts);
    for (QString& p : prefixes) {
        p = p.trimmed();
        if (!p.endsWith('/')) p += '/';
    }

    PagePool pool(std::max(1, args.value("pages").toInt()), prefixes);
    PdfServer server(pool, key, std::max(1, args.value("threads").toInt()));
    const int port = server.bind(args.value("host"), args.value("port").toInt());
    if (port < 0) {
        std::fprintf(stderr, "norvy-pdf: cannot listen on %s:%s\n", qPrintable(args.value("host")),
                     qPrintable(args.value("port")));
        return 1;
    }

    if (::pipe(g_signalPipe) != 0) return 1;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    QSocketNotifier stopper(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopper, &QSocketNotifier::activated, &app, [&] { app.quit(); });

    std::thread http([&server] { server.run(); });
    std::printf("norvy-pdf listening on %s:%d\n", qPrintable(args.value("host")), port);
    std::fflush(stdout);
    const int code = app.exec();
    server.stop();
    http.join();
    return code;
}
