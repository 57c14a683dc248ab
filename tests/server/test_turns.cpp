// Handlers run a few at a time: a request that waits on another service (here a PDF service that
// holds its answer) lends its turn, so other callers are answered meanwhile even when only one
// request may run at once; and it gets its answer once the other service replies. Requests one
// after another are served by the same few workers, so a large pool opens few database connections.
#include "ServerFixture.h"

#include <QtTest>
#include <future>
#include <httplib.h>
#include <thread>

class TurnsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    void aRequestWaitingOnAnotherServiceLendsItsTurn() {
        httplib::Server pdf; // answers only when told to
        std::promise<void> asked, release;
        std::shared_future<void> released = release.get_future().share();
        pdf.Post("/generate-pdf", [&](const httplib::Request&, httplib::Response& res) {
            asked.set_value();
            released.wait();
            res.set_content("%PDF-1.4\n%%EOF\n", "application/pdf");
        });
        const int pdfPort = pdf.bind_to_any_port("127.0.0.1");
        std::thread pdfThread([&] { pdf.listen_after_bind(); });

        ServerFixture server;
        server.setEnv("NORVY_PDF_SERVICE_URL",
                      QStringLiteral("http://127.0.0.1:%1/generate-pdf").arg(pdfPort));
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "turns-key");
        QVERIFY(server.start({"--running", "1"}));
        const QJsonObject owner = server.registerUser("turns@example.co.za");
        const QString token = owner.value("tokens").toObject().value("access_token").toString();
        const qint64 pid = owner.value("portfolio").toObject().value("id").toInteger();

        const QUrl base(server.baseUrl());
        std::atomic<int> printedStatus = 0;
        std::thread printing([&] {
            httplib::Client http(base.host().toStdString(), base.port());
            http.set_bearer_token_auth(token.toStdString());
            http.set_read_timeout(60, 0);
            const auto r = http.Get(
                QStringLiteral("/v1/portfolios/%1/bookkeeping/trial-balance/pdf").arg(pid).toStdString());
            printedStatus = r ? r->status : -1;
        });
        asked.get_future().wait(); // the one turn is now the printing request's, waiting on the PDF service

        const auto meanwhile = server.call("GET", "/portfolios", {}, token);
        const int printingMeanwhile = printedStatus.load();

        release.set_value();
        printing.join();
        pdf.stop();
        pdfThread.join();
        QCOMPARE(meanwhile.status, 200);
        QCOMPARE(printingMeanwhile, 0); // answered while the document was still being printed
        QCOMPARE(printedStatus.load(), 200);
    }

    void requestsOneAfterAnotherKeepFewConnections() {
        ServerFixture server;
        QVERIFY(server.start({"--threads", "64"}));
        const QString token = server.registerUser("pool@example.co.za")
                                  .value("tokens")
                                  .toObject()
                                  .value("access_token")
                                  .toString();
        for (int i = 0; i < 60; ++i)
            QCOMPARE(server.call("GET", "/portfolios", {}, token).status, 200);
        // The workers that ran, the start's own, and one each for the three scheduled jobs (planner
        // reminders, automatic payroll, payment reminders with recurring invoices).
        const int open = server.databaseConnections();
        QVERIFY2(open >= 1 && open <= 6, qPrintable(QString::number(open)));
    }
};

QTEST_GUILESS_MAIN(TurnsTest)
#include "test_turns.moc"
