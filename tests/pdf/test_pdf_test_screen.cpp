// The PDF service test bench driven as a user would: against the real norvy-pdf, and
// against a stand-in service for the replies norvy-pdf never gives.
#include "AppHarness.h"
#include "PdfFixture.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "billing/PdfTestScreen.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <httplib.h>
#include <thread>

using namespace steps;

// Receives what the screen hands to the system (the PDF viewer, the browser).
class Opened : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class PdfTestScreenTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QJsonObject me;
    Opened opened;
    QTemporaryDir dir;
    // A stand-in PDF service answering whatever the case sets.
    httplib::Server standIn;
    std::thread standInThread;
    int standInPort = 0;
    std::atomic<int> replyStatus{200};
    std::string replyBody, replyType;
    std::mutex replyLock;

    PdfTestScreen* openScreen(AppHarness& app) {
        app.storeSession(me);
        app.open("/billing/invoice-pdf-test");
        if (!app.waitSettled(30000)) return nullptr;
        return qobject_cast<PdfTestScreen*>(app.window().host()->currentScreen());
    }
    static int pdfPages(const QByteArray& pdf) {
        QTemporaryDir folder;
        QFile f(folder.filePath("p.pdf"));
        if (!f.open(QIODevice::WriteOnly)) return -1;
        f.write(pdf);
        f.close();
        QProcess info;
        info.start("pdfinfo", {f.fileName()});
        info.waitForFinished(20000);
        const auto m =
            QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    static QPushButton* button(QWidget* root, const QString& name) {
        return root->findChild<QPushButton*>(name);
    }

private slots:
    void initTestCase() {
        QVERIFY(pdf.start("bench-key-7f3a"));
        QVERIFY(server.start());
        me = server.registerUser("pdf@example.co.za", "Str0ng!pass", "Lerato", "Nkosi");
        qputenv("NORVY_PDF_SERVICE_URL", pdf.generateUrl().toUtf8());
        QDesktopServices::setUrlHandler("file", &opened, "open");
        QDesktopServices::setUrlHandler("https", &opened, "open");

        auto answer = [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(replyLock);
            res.status = replyStatus;
            res.set_content(replyBody, replyType);
        };
        standIn.Post("/generate-pdf", answer);
        standIn.Get("/health", answer);
        standInPort = standIn.bind_to_any_port("127.0.0.1");
        standInThread = std::thread([this] { standIn.listen_after_bind(); });
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("https");
        standIn.stop();
        standInThread.join();
    }

    void startsWithoutKeyAndChecksHealth() {
        AppHarness app(server.baseUrl());
        auto* s = openScreen(app);
        QVERIFY(s);
        QCOMPARE(s->findChild<QLineEdit*>("endpoint")->text(), pdf.generateUrl());
        QCOMPARE(s->findChild<QLabel*>("healthAddress")->text(),
                 "Health endpoint: " + pdf.generateUrl().replace("/generate-pdf", "/health"));
        QCOMPARE(s->findChild<QLineEdit*>("apiKey")->text(), QString());
        QCOMPARE(s->findChild<QLineEdit*>("apiKey")->echoMode(), QLineEdit::Password);
        QVERIFY(!button(s, "downloadPdf")->isEnabled());
        QVERIFY(!button(s, "openPdf")->isEnabled());
        QCOMPARE(s->healthBadge(), QString("Not checked"));
        QCOMPARE(s->healthMessage(), QString("Not checked yet."));
        QCOMPARE(s->last("state"), QString("idle"));
        QCOMPARE(s->payloadSize(), QString("empty"));

        type(s, "apiKey", "bench-key-7f3a");
        QVERIFY(button(s, "openPdf")->isEnabled());
        button(s, "testHealth")->click();
        QCOMPARE(s->last("Detail"), QString("Checking /health endpoint..."));
        QTRY_COMPARE_WITH_TIMEOUT(s->healthBadge(), QString("Healthy"), 10000);
        QCOMPARE(s->healthMessage(), QString("The PDF service is ready."));
        QCOMPARE(s->last("Method"), QString("GET"));
        QCOMPARE(s->last("Status"), QString("200"));

        type(s, "endpoint", "not an address");
        QCOMPARE(s->findChild<QLabel*>("healthAddress")->text(),
                 QString("Unavailable until a valid service URL is entered."));
        button(s, "testHealth")->click();
        QCOMPARE(s->banners()->error(), QString("Enter the PDF service endpoint first."));
    }

    // The sample invoice goes to norvy-pdf and comes back as a PDF with its texts, in the
    // preset's colours; the key is sent only as the header.
    void sendsTheSampleInvoice() {
        AppHarness app(server.baseUrl());
        auto* s = openScreen(app);
        QVERIFY(s);
        auto* preset = s->findChild<QComboBox*>("preset");
        preset->setCurrentIndex(preset->findText("amber"));
        QCOMPARE(s->findChild<QLineEdit*>("primary")->text(), QString("#7c4f18"));
        QCOMPARE(s->findChild<QLineEdit*>("accent")->text(), QString("#d3a33b"));
        type(s, "apiKey", "bench-key-7f3a");
        type(s, "invoiceNumber", "INV-2026-777");

        opened.urls.clear();
        button(s, "openPdf")->click();
        QVERIFY(!button(s, "openPdf")->isEnabled()); // one request at a time
        QCOMPARE(s->last("state"), QString("sending"));
        QVERIFY(s->last("Detail").startsWith("Sending HTML payload to PDF service ("));
        QTRY_VERIFY_WITH_TIMEOUT(!s->isBusy(), 60000);
        QCOMPARE(s->banners()->error(), QString());
        QCOMPARE(s->banners()->success(), QString("PDF opened in a new tab."));
        QCOMPARE(s->last("state"), QString("success"));
        QCOMPARE(s->last("Status"), QString("200"));
        QCOMPARE(s->last("Detail"), QString("Received binary PDF response."));
        const QUrl sent(s->last("URL"));
        QCOMPARE(QUrlQuery(sent).queryItemValue("debug_source"), QString("invoice-pdf-test"));
        QVERIFY(QUrlQuery(sent).queryItemValue("_ts").toLongLong() > 0);

        QCOMPARE(opened.urls.size(), 1);
        QFile file(opened.urls.first().toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QFileInfo(file).fileName(), QString("styled-invoice-test.pdf"));
        const QByteArray printed = file.readAll();
        QCOMPARE(pdfPages(printed), 1); // the sample is one A4 page
        const QString text = PdfFixture::text(printed);
        for (const char* expected :
             {"INV-2026-777", "Plimor Cloud Events", "Hapt Hosting", "Event Ticket Bundle", "R 1 250,00",
              "R 2 420,00", "R 363,00", "R 2 783,00", "PAID VIA EFT", "Reference: plimor-pdf-invoice-test"})
            QVERIFY2(text.contains(expected), qPrintable(QString(expected) + " missing from:\n" + text));

        const QByteArray payload = s->payload();
        QCOMPARE(s->findChild<QPlainTextEdit*>("payload")->toPlainText().size(),
                 QString::fromUtf8(payload).size());
        QCOMPARE(s->payloadSize(), QString("%1 bytes").arg(payload.size()));
        const QJsonObject body = QJsonDocument::fromJson(payload).object();
        QCOMPARE(body.value("fileNamePrefix").toString(), QString("invoice-test"));
        const QJsonObject options = body.value("options").toObject();
        QCOMPARE(options.value("format").toString(), QString("A4"));
        QCOMPARE(options.value("printBackground").toBool(), true);
        for (const char* side : {"top", "right", "bottom", "left"})
            QCOMPARE(options.value("margin").toObject().value(side).toString(), QString("10mm"));
        QVERIFY(body.value("html").toString().contains("#7c4f18"));

        // The key is in none of what the screen shows or the program stores.
        QVERIFY(!payload.contains("bench-key-7f3a"));
        QVERIFY(!s->last("URL").contains("bench-key-7f3a"));
        QFile settings(app.settingsFile());
        if (settings.open(QIODevice::ReadOnly)) QVERIFY(!settings.readAll().contains("bench-key-7f3a"));

        // Download: the file goes where the user chooses in the save dialog; cancelled, nothing
        // is said to have been saved.
        const QString target = dir.filePath("chosen.pdf");
        bool cancel = true;
        int dialogs = 0;
        QTimer chooser;
        connect(&chooser, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ++dialogs;
                if (cancel) return dialog->reject();
                // Typed as a person would: selectFile() leaves the name alone while the name field
                // has the focus.
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(target);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        chooser.start(50);
        button(s, "downloadPdf")->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialogs == 1 && !s->isBusy(), 60000);
        QTest::qWait(100);
        QCOMPARE(s->banners()->success(), QString());
        QCOMPARE(s->banners()->error(), QString());
        cancel = false;
        button(s, "downloadPdf")->click();
        QTRY_COMPARE_WITH_TIMEOUT(s->banners()->success(), QString("PDF download started."), 60000);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.read(5) == "%PDF-");
    }

    void aWrongKeyIsRefused() {
        AppHarness app(server.baseUrl());
        auto* s = openScreen(app);
        QVERIFY(s);
        type(s, "apiKey", "bench-key-0000");
        button(s, "openPdf")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!s->isBusy(), 30000);
        QCOMPARE(s->banners()->error(), QString("Invalid or missing API key."));
        QCOMPARE(s->last("state"), QString("error"));
        QCOMPARE(s->last("Status"), QString("401"));
        QCOMPARE(s->last("Detail"), QString("Request failed with status 401."));
    }

    void otherReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("success");
        QTest::newRow("address of the file") << 200 << "application/json"
                                             << R"({"url":"https://files.example/inv.pdf"})"
                                             << "success"
                                             << "Received JSON response with file URL."
                                             << ""
                                             << "PDF generated successfully.";
        QTest::newRow("other text") << 200 << "text/plain"
                                    << "Queued for rendering"
                                    << "success"
                                    << "Received non-PDF text response."
                                    << ""
                                    << "Queued for rendering";
        QTest::newRow("empty") << 200 << "text/plain"
                               << ""
                               << "error"
                               << "Unexpected response format from PDF service."
                               << "Unexpected response format from PDF service."
                               << "";
        QTest::newRow("refused with a message") << 502 << "application/json"
                                                << R"({"message":"Renderer unavailable"})"
                                                << "error"
                                                << "Request failed with status 502."
                                                << "Renderer unavailable"
                                                << "";
        QTest::newRow("refused, empty") << 500 << "text/plain"
                                        << ""
                                        << "error"
                                        << "Request failed with status 500."
                                        << "Failed to generate PDF (status 500)"
                                        << "";
    }
    void otherReplies() {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        QFETCH(QString, state);
        QFETCH(QString, detail);
        QFETCH(QString, error);
        QFETCH(QString, success);
        {
            std::lock_guard lock(replyLock);
            replyStatus = status;
            replyType = contentType.toStdString();
            replyBody = body.toStdString();
        }
        AppHarness app(server.baseUrl());
        auto* s = openScreen(app);
        QVERIFY(s);
        type(s, "endpoint", QString("http://127.0.0.1:%1/generate-pdf").arg(standInPort));
        type(s, "apiKey", "any-key");
        opened.urls.clear();
        button(s, "openPdf")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!s->isBusy(), 30000);
        QCOMPARE(s->last("state"), state);
        QCOMPARE(s->last("Detail"), detail);
        QCOMPARE(s->banners()->error(), error);
        QCOMPARE(s->banners()->success(), success);
        if (body.contains("url")) QCOMPARE(opened.urls, QList<QUrl>{QUrl("https://files.example/inv.pdf")});

        // The same stand-in's health check.
        button(s, "testHealth")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!s->isBusy(), 30000);
        if (status == 502) {
            QCOMPARE(s->healthBadge(), QString("Unavailable"));
            QCOMPARE(s->healthMessage(), body);
            QCOMPARE(s->last("Detail"), QString("Health check failed with status 502."));
        } else if (status == 500) {
            QCOMPARE(s->healthMessage(), QString("Health check failed (status 500)"));
        } else {
            QCOMPARE(s->healthBadge(), QString("Healthy"));
            // a JSON reply without message or status, and an empty one, read as healthy
            const bool plain = !body.isEmpty() && !body.startsWith('{');
            QCOMPARE(s->healthMessage(), plain ? body : QString("Service is healthy."));
        }
    }
};

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the document engine needs it first
    QApplication app(argc, argv);
    PdfTestScreenTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_pdf_test_screen.moc"
