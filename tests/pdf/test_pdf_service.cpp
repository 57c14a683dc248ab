// norvy-pdf over real HTTP: documents come out as PDFs of the page asked for, and
// nothing but the document, data: and the service's public files is ever loaded.
#include "PdfFixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <httplib.h>
#include <optional>
#include <thread>

namespace {
const QString kFixtures = QStringLiteral(NORVY_DOCUMENT_FIXTURES);

QString fixtureHtml(const QString& name) {
    QFile f(kFixtures + "/" + name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Kills the service's renderers (the processes its zygote forked); returns how many.
int killRenderers(qint64 servicePid) {
    QHash<qint64, qint64> parentOf;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!entry.toLongLong() || !stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        parentOf.insert(entry.toLongLong(),
                        line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
    }
    int killed = 0;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it)
        if (parentOf.value(it.value()) == servicePid) killed += ::kill(pid_t(it.key()), SIGKILL) == 0;
    return killed;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00A0), ' ');
}
} // namespace

class PdfServiceTest : public QObject {
    Q_OBJECT

    PdfFixture service_;
    QTemporaryDir dir_;
    int port_ = 0;
    // A web server the documents must not reach except below /v1/public/.
    httplib::Server trap_;
    std::thread trapThread_;
    int trapPort_ = 0;
    std::atomic<int> publicHits_{0}, otherHits_{0}, slowHits_{0};

    httplib::Result generate(const QString& html, const QJsonObject& options = {},
                             const QString& key = "test-key") {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(60, 0);
        const QByteArray body =
            QJsonDocument(QJsonObject{{"html", html}, {"options", options}, {"fileNamePrefix", "test"}})
                .toJson(QJsonDocument::Compact);
        httplib::Headers headers;
        if (!key.isEmpty()) headers.emplace("x-api-key", key.toStdString());
        return client.Post("/generate-pdf", headers, body.toStdString(), "application/json");
    }

    QString save(const httplib::Result& r, const QString& name) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(r->body));
        return path;
    }

    static QString messageOf(const httplib::Result& r) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(r->body))
            .object()
            .value("message")
            .toString();
    }

private slots:
    void initTestCase() {
        trap_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/v1/public/slow.png") {
                ++slowHits_;
                std::this_thread::sleep_for(std::chrono::seconds(2));
            } else if (req.path == "/v1/public/late.css") {
                std::this_thread::sleep_for(std::chrono::seconds(2));
            } else if (req.path.rfind("/v1/public/", 0) == 0)
                ++publicHits_;
            else
                ++otherHits_;
            res.set_content("body{background:red}", "text/css");
        });
        trapPort_ = trap_.bind_to_any_port("127.0.0.1");
        trapThread_ = std::thread([this] { trap_.listen_after_bind(); });

        QVERIFY(service_.start("test-key",
                               {"--public-base", QString("http://127.0.0.1:%1/v1/public/").arg(trapPort_)}));
        port_ = service_.port();
    }

    void cleanupTestCase() {
        trap_.stop();
        trapThread_.join();
    }

    void health() {
        httplib::Client client("127.0.0.1", port_);
        const auto r = client.Get("/health");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(
            QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object().value("status").toString(),
            QString("ok"));
    }

    void invoice_documents_print_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("built-in freeform") << "invoice-minimal.html";
        QTest::newRow("structured") << "invoice-structured.html";
    }
    void invoice_documents_print() {
        QFETCH(QString, fixture);
        const auto r = generate(fixtureHtml(fixture), QJsonObject{{"format", "A4"}});
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(QString::fromStdString(r->get_header_value("Content-Type")), QString("application/pdf"));
        const QString path = save(r, fixture + ".pdf");
        const QString info = run("pdfinfo", {path});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        QVERIFY2(info.contains("Page size:       594.96 x 841.92"), qPrintable(info));
        const QString text = run("pdftotext", {"-layout", path, "-"});
        for (const char* expected :
             {"INV-2026-014", "Thandeka Mokoena", "Karoo Ridge Consulting", "Website redesign", "R 18 500,00",
              "R 2 900,50", "R 21 635,00", "R 3 245,25", "R 24 880,25"})
            QVERIFY2(text.contains(expected), qPrintable(QString(expected) + " missing from:\n" + text));
    }

    void page_size_and_margins_follow_the_options_data() {
        QTest::addColumn<QJsonObject>("options");
        QTest::addColumn<QString>("size");
        QTest::newRow("A5") << QJsonObject{{"format", "A5"}} << "420 x 594.96";
        QTest::newRow("Letter") << QJsonObject{{"format", "Letter"},
                                               {"margin", QJsonObject{{"top", "10mm"}, {"left", "1in"}}}}
                                << "612 x 792";
        QTest::newRow("unknown size is A4") << QJsonObject{{"format", "B5"}} << "594.96 x 841.92";
    }
    void page_size_and_margins_follow_the_options() {
        QFETCH(QJsonObject, options);
        QFETCH(QString, size);
        const auto r = generate("<!DOCTYPE html><p>Plain page</p>", options);
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const QString info = run("pdfinfo", {save(r, "size.pdf")});
        QVERIFY2(info.contains("Page size:       " + size), qPrintable(info));
    }

    void refusals_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong key") << "<p>x</p>"
                                   << "test-kez" << 401 << "Invalid or missing API key.";
        QTest::newRow("no key") << "<p>x</p>"
                                << "" << 401 << "Invalid or missing API key.";
        QTest::newRow("empty html") << "  "
                                    << "test-key" << 400
                                    << "The html field is required and must be a non-empty string.";
        QTest::newRow("over 10 MB") << QString(10 * 1024 * 1024 + 1, 'a') << "test-key" << 413
                                    << "The HTML payload exceeds the 10 MB PDF service limit.";
    }
    void refusals() {
        QFETCH(QString, html);
        QFETCH(QString, key);
        QFETCH(int, status);
        QFETCH(QString, message);
        const auto r = generate(html, {}, key);
        QVERIFY(r);
        QCOMPARE(r->status, status);
        QCOMPARE(messageOf(r), message);
    }

    void a_body_beyond_the_cap_is_refused_unread() {
        httplib::Client client("127.0.0.1", port_);
        const std::string body(13 * 1024 * 1024, 'a');
        const auto r = client.Post("/generate-pdf", {{"x-api-key", "test-key"}}, body, "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, 413);
        QCOMPARE(messageOf(r), QString("The HTML payload exceeds the 10 MB PDF service limit."));
    }

    // Files, other hosts and other paths of the back-end load nothing; its public files load.
    void documents_reach_nothing_but_public_files() {
        QFile secret(dir_.filePath("secret.html"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("<p>TOPSECRETVALUE</p>");
        secret.close();
        const QString base = QString("http://127.0.0.1:%1").arg(trapPort_);
        const QString html =
            "<!DOCTYPE html><html><head>"
            "<meta http-equiv=\"refresh\" content=\"0;url=file://" +
            secret.fileName() +
            "\">"
            "<link rel=\"stylesheet\" href=\"" +
            base +
            "/elsewhere.css\">"
            "<link rel=\"stylesheet\" href=\"https://fonts.googleapis.com/css2?family=Inter&display=swap\">"
            "</head><body><p>Visible text</p>"
            "<iframe src=\"file://" +
            secret.fileName() +
            "\"></iframe>"
            "<img src=\"file:///usr/share/icons/hicolor/48x48/apps/chromium.png\">"
            "<img src=\"" +
            base +
            "/v1/private/logo.png\">"
            "<img src=\"" +
            base +
            "/v1/public/../private/logo.png\">"
            "<img src=\"" +
            base +
            "/v1/public/logos/a.png\">"
            "<object data=\"file://" +
            secret.fileName() +
            "\"></object>"
            "<script>document.body.innerHTML='SCRIPTRAN'</script>"
            "<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"></body></html>";
        const auto r = generate(html);
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const QString text = run("pdftotext", {save(r, "guard.pdf"), "-"});
        QVERIFY(text.contains("Visible text"));
        QVERIFY(!text.contains("TOPSECRETVALUE"));
        QVERIFY(!text.contains("SCRIPTRAN"));
        QCOMPARE(otherHits_.load(), 0);
        QCOMPARE(publicHits_.load(), 1);
    }

    // A renderer killed while a document loads costs the job a second try, not an error or a wait.
    void a_renderer_that_dies_mid_document_is_replaced() {
        const QString html =
            QString("<!DOCTYPE html><p>Survivor</p><img src=\"http://127.0.0.1:%1/v1/public/slow.png\">")
                .arg(trapPort_);
        std::optional<httplib::Result> r;
        std::thread job([&] { r.emplace(generate(html)); });
        QTRY_COMPARE_WITH_TIMEOUT(slowHits_.load(), 1, 20000);
        const int killed = killRenderers(service_.process().processId());
        job.join();
        QVERIFY(killed > 0);
        QVERIFY(*r);
        QCOMPARE((*r)->status, 200);
        QVERIFY(run("pdftotext", {save(*r, "survivor.pdf"), "-"}).contains("Survivor"));
        QCOMPARE(slowHits_.load(), 2);
    }

    // Documents that try to move on (refresh themselves, redirect in a loop, reach for another
    // document) are printed as they first loaded, and the page they used serves the next one clean.
    void documents_that_move_on_print_once_data() {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("body");
        QTest::newRow("refreshes itself") << "<meta http-equiv=\"refresh\" content=\"0\">"
                                          << "";
        QTest::newRow("refreshes itself later") << "<meta http-equiv=\"refresh\" content=\"1\">"
                                                << "";
        QTest::newRow("redirects to another document")
            << "<meta http-equiv=\"refresh\" content=\"0;url=norvy-doc://job/1\">"
            << "";
        QTest::newRow("redirects to another host")
            << "<meta http-equiv=\"refresh\" content=\"0;url=http://127.0.0.1:9/x\">"
            << "";
        QTest::newRow("frames other documents")
            << ""
            << "<iframe src=\"norvy-doc://job/1\"></iframe><iframe src=\"about:blank\"></iframe>"
               "<img src=\"norvy-doc://job/2\">";
    }
    void documents_that_move_on_print_once() {
        QFETCH(QString, head);
        QFETCH(QString, body);
        const auto r = generate("<!DOCTYPE html><html><head>" + head + "</head><body><p>Restless page</p>" +
                                body + "</body></html>");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QVERIFY(run("pdftotext", {save(r, "restless.pdf"), "-"}).contains("Restless page"));
        // Every warm page prints its next document alone.
        for (int i = 0; i < 3; ++i) {
            const auto next = generate(QString("<!DOCTYPE html><p>Calm page %1</p>").arg(i));
            QVERIFY(next);
            QCOMPARE(next->status, 200);
            const QString text = run("pdftotext", {save(next, "calm.pdf"), "-"});
            QVERIFY2(text.contains(QString("Calm page %1").arg(i)), qPrintable(text));
            QVERIFY2(!text.contains("Restless"), qPrintable(text));
        }
        QCOMPARE(otherHits_.load(), 0);
    }

    // A stylesheet still on its way when the text is in, and an <object> that then never loads,
    // kept the web engine loading for good (a 504 after 30 s): the document is printed as it stands.
    void a_document_that_never_finishes_loading_is_printed_as_it_stands() {
        const QString html = QString("<!DOCTYPE html><html><head><link rel=\"stylesheet\" "
                                     "href=\"http://127.0.0.1:%1/v1/public/late.css\"></head><body>"
                                     "<p>Patient page</p><object data=\"file:///etc/hostname\"></object>"
                                     "</body></html>")
                                 .arg(trapPort_);
        const auto r = generate(html);
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QVERIFY(run("pdftotext", {save(r, "patient.pdf"), "-"}).contains("Patient page"));
    }
};

QTEST_GUILESS_MAIN(PdfServiceTest)
#include "test_pdf_service.moc"
