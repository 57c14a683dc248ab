// The service's envelope and statuses for requests it cannot serve.
#include "ServerFixture.h"

#include <QtTest>

class ServerCoreTest : public QObject {
    Q_OBJECT
    ServerFixture server;

private slots:
    void initTestCase() {
        // QSKIP in initTestCase skips the whole class, so a machine without PostgreSQL reports a
        // skip with its reason instead of a row of failures.
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
    }

    void health() {
        const auto a = server.call("GET", "/health");
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body.value("success").toBool(), true);
        QCOMPARE(a.body.value("data").toObject().value("status").toString(), "ok");
    }

    void refusals_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown route") << "GET"
                                       << "/v1/no/such/route" << QByteArray() << 404 << "Route not found";
        // refusals() appends this path to the root without the version prefix, so the row asks for
        // the unversioned address; health() reaches the same name under /v1 and gets 200.
        QTest::newRow("outside /v1") << "GET"
                                     << "/health" << QByteArray() << 404 << "Route not found";
        QTest::newRow("wrong method") << "DELETE"
                                      << "/v1/health" << QByteArray() << 405 << "Method not allowed";
        QTest::newRow("malformed JSON")
            << "POST"
            << "/v1/auth/login" << QByteArray("{\"email\": ") << 400 << "Malformed JSON body";
        QTest::newRow("JSON that is not an object")
            << "POST"
            << "/v1/auth/login" << QByteArray("[1,2]") << 400 << "The request body must be a JSON object";
        // 10 * 1024 * 1024 is 10,485,760 bytes of 'a', which is not JSON either: expecting 413 and
        // not 400 means the size is judged before the body is parsed.
        QTest::newRow("body over the cap") << "POST"
                                           << "/v1/auth/login" << QByteArray(10 * 1024 * 1024, 'a') << 413
                                           << "The request body is too large";
    }
    void refusals() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        // The base URL ends in the three characters /v1; dropping them lets a row aim outside the
        // versioned routes.
        const QString root = server.baseUrl().chopped(3);
        const auto a = server.callRaw(method, root + path, body, body.isEmpty() ? "" : "application/json");
        QCOMPARE(a.status, status);
        // The default of true makes a reply whose success field is absent or not a bool fail here
        // instead of passing as false.
        QCOMPARE(a.body.value("success").toBool(true), false);
        QCOMPARE(a.body.value("message").toString(), message);
        // The data key has to be present even in a refusal, whatever its value.
        QVERIFY(a.body.contains("data"));
        // and it keeps serving
        QCOMPARE(server.call("GET", "/health").status, 200);
    }

    void migrationsRunOnceAcrossRestarts() {
        server.stop();
        QVERIFY(server.start());
        QCOMPARE(server.call("GET", "/health").status, 200);
    }
};

QTEST_GUILESS_MAIN(ServerCoreTest)
#include "test_server_core.moc"
