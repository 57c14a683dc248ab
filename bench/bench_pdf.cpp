// One-page invoice to PDF: norvy-pdf warm against Debian Chromium's own
// --print-to-pdf of the same HTML in the same run; then 20 invoices at once
// through norvy-pdf (throughput, and the memory of the service with its browser
// processes). Prints figures; nothing asserts on time.
//   bench_pdf [runs]
#include "InvoiceRenderer.h"
#include "InvoiceTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <httplib.h>
#include <thread>

namespace {

// The list is taken by value, so sorting leaves the caller's order alone. An even count gives the
// upper of the two middle values: four entries give v[2]. The list must not be empty; both run
// counts in main are held to at least 3.
double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Resident memory of a process and all its descendants, in MiB.
double treeRssMiB(qint64 root) {
    // Both maps are filled before any ancestry is followed, because a child can be listed ahead of
    // its parent.
    QHash<qint64, qint64> parent;
    QHash<qint64, qint64> rssKb;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        // Entries of /proc that are not processes, such as "sys", fail the number conversion.
        if (!ok) continue;
        QFile status("/proc/" + entry + "/status");
        // A process may end between the listing and this open; it then simply does not count.
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:")) parent.insert(pid, line.mid(5).trimmed().toLongLong());
            // The line reads like "VmRSS: 1234 kB", so the first word after trimming is the
            // figure. Kernel threads have no such line and stay out of the sum.
            if (line.startsWith("VmRSS:"))
                rssKb.insert(pid, line.mid(6).trimmed().split(' ').first().toLongLong());
        }
    }
    qint64 total = 0;
    for (auto it = rssKb.begin(); it != rssKb.end(); ++it) {
        // Climbs from each process towards pid 1 and counts it once if root is met on the way,
        // root itself included. A parent that was not recorded reads as 0, which ends the climb.
        // Pages shared between processes are counted in each of them, so the sum can exceed the
        // physical memory used.
        for (qint64 p = it.key(); p > 1; p = parent.value(p, 0))
            if (p == root) {
                total += it.value();
                break;
            }
    }
    return total / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and so becomes 3 runs. The default of 15 gives 5
    // Chromium runs below.
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    QTemporaryDir dir;

    QFile data(QStringLiteral(NORVY_DOCUMENT_FIXTURES) + "/invoice-data.json");
    data.open(QIODevice::ReadOnly);
    const QString html = invoice_renderer::render(
        invoice_template::normalize({}),
        InvoiceDocumentData::fromJson(QJsonDocument::fromJson(data.readAll()).object()));
    QFile page(dir.filePath("invoice.html"));
    page.open(QIODevice::WriteOnly);
    page.write(html.toUtf8());
    // Closing flushes the buffered text, so that Chromium, a separate process, reads the whole
    // page.
    page.close();

    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NORVY_PDF_API_KEY", "bench-key");
    service.setProcessEnvironment(env);
    service.setStandardErrorFile(QProcess::nullDevice());
    // Port 0 leaves the choice of a free port to the system; the real number is read from the
    // service's output below.
    service.start(NORVY_PDF_BIN, {"--port", "0", "--pages", "4", "--threads", "24"});
    int port = 0;
    QByteArray out;
    static const QRegularExpression listening("listening on [0-9.]+:(\\d+)");
    // Up to 300 waits of 100 ms, so about 30 seconds before giving up.
    for (int i = 0; i < 300 && port == 0; ++i) {
        service.waitForReadyRead(100);
        out += service.readAllStandardOutput();
        if (const auto m = listening.match(QString::fromUtf8(out)); m.hasMatch())
            port = m.captured(1).toInt();
    }
    if (port == 0) {
        std::fprintf(stderr, "norvy-pdf did not start\n");
        return 1;
    }
    const std::string body =
        QJsonDocument(QJsonObject{{"html", html}, {"options", QJsonObject{{"format", "A4"}}}})
            .toJson(QJsonDocument::Compact)
            .toStdString();
    // Makes a new client for each call, so the timings include connecting. The threads of the
    // burst below can share this lambda because it only reads port and body. Success needs status
    // 200 and a body that begins with the PDF signature, so an error page does not pass as a
    // document.
    auto generate = [&]() {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120, 0);
        const auto r = client.Post("/generate-pdf", {{"x-api-key", "bench-key"}}, body, "application/json");
        if (r && r->status == 200 && r->body.rfind("%PDF-", 0) == 0) return true;
        // Without a response there is no status to print, only the transport error.
        std::fprintf(stderr, "failed: %s\n",
                     r ? (std::to_string(r->status) + " " + r->body).c_str()
                       : httplib::to_string(r.error()).c_str());
        return false;
    };

    for (int i = 0; i < 4; ++i)
        generate(); // every warm page has printed once
    QList<double> ours;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!generate()) std::fprintf(stderr, "norvy-pdf failed a request\n");
        ours << t.nsecsElapsed() / 1e6;
    }

    // Chromium as it is, and with every host name refused at once: the document links the web-font
    // service, which norvy-pdf never reaches, so the second is the fair comparison offline.
    auto chromiumRun = [&](const QStringList& extra) {
        QList<double> times;
        // A third of the runs, but at least 3, as each one launches a whole browser.
        const int chromiumRuns = std::max(3, runs / 3);
        for (int i = 0; i < chromiumRuns; ++i) {
            QElapsedTimer t;
            // The clock starts before the launch, so Chromium's start-up is part of its figure,
            // while the service was already running when its own were taken.
            t.start();
            QProcess p;
            p.setStandardErrorFile(QProcess::nullDevice());
            p.start("/usr/bin/chromium",
                    QStringList{"--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                                "--print-to-pdf=" + dir.filePath("chromium.pdf")} +
                        extra + QStringList{QUrl::fromLocalFile(page.fileName()).toString()});
            p.waitForFinished(120000);
            times << t.nsecsElapsed() / 1e6;
        }
        return times;
    };
    const QList<double> chromium = chromiumRun({});
    const QList<double> offline = chromiumRun({"--host-resolver-rules=MAP * ~NOTFOUND"});

    std::printf("one-page invoice, warm norvy-pdf:   median %7.1f ms over %d\n", median(ours), runs);
    std::printf("same HTML, chromium --print-to-pdf: median %7.1f ms over %d\n", median(chromium),
                int(chromium.size()));
    std::printf("  the same, no host names resolved: median %7.1f ms over %d\n", median(offline),
                int(offline.size()));
    // Below 1 means norvy-pdf is faster: 20 ms against 400 ms gives 0.05, a twentieth of the time.
    std::printf("ratio norvy-pdf / chromium:         %.3f (offline %.3f; goal <= 0.05)\n",
                median(ours) / median(chromium), median(ours) / median(offline));

    // Idle here means after the warm-up and the timed requests, not freshly started.
    const double idleMiB = treeRssMiB(service.processId());
    std::atomic<double> peakMiB = idleMiB;
    std::atomic<bool> sampling = true;
    std::thread sampler([&] {
        while (sampling) {
            const double now = treeRssMiB(service.processId());
            // Only the sampler thread writes the peak once it runs, so a plain compare and store
            // is enough.
            if (now > peakMiB) peakMiB = now;
            // A peak shorter than this pause can fall between two samples.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::atomic<int> failed = 0;
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> clients;
    for (int i = 0; i < 20; ++i)
        clients.emplace_back([&] {
            if (!generate()) ++failed;
        });
    for (auto& c : clients)
        c.join();
    // Taken before the sampler is stopped, so its last pause does not lengthen the measured time.
    const double seconds = wall.nsecsElapsed() / 1e9;
    // The flag must be cleared before the join, or the sampler would loop forever. It also reads
    // the service's process id, so it has to end before the service does.
    sampling = false;
    sampler.join();
    std::printf("20 invoices at once:                %.2f s, %.1f PDFs/s, %d failed\n", seconds, 20 / seconds,
                failed.load());
    std::printf("norvy-pdf memory (with its browser processes): idle %.0f MiB, peak %.0f MiB\n", idleMiB,
                peakMiB.load());

    // Asks the service to end and allows it ten seconds; if it is still running then, the QProcess
    // destructor kills it.
    service.terminate();
    service.waitForFinished(10000);
    return 0;
}
