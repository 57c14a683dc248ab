// Hostile requests against the real service: oversized and compressed bodies, floods of headers,
// over-long and NUL-bearing texts on each route family, amounts past the largest one, and
// clients that connect and then send nothing.
#include "RawHttp.h"
#include "ServerFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QtTest>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
QByteArray withBody(const QString& path, const QByteArray& body, const QByteArray& headers) {
    return "POST " + path.toUtf8() +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\n" +
           headers + "\r\n" + body;
}
QByteArray chunked(const QByteArray& piece, int pieces) {
    QByteArray out;
    const QByteArray head = QByteArray::number(piece.size(), 16) + "\r\n";
    for (int i = 0; i < pieces; ++i)
        out += head + piece + "\r\n";
    return out + "0\r\n\r\n";
}
} // namespace

class HardeningTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    int port = 0;
    QString token;
    qint64 pid = 0;

    qint64 peakMemoryKiB() {
        QFile status(QStringLiteral("/proc/%1/status").arg(server.process().processId()));
        status.open(QIODevice::ReadOnly);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
        return 0;
    }
    bool stillServes() { return raw_http::send(port, raw_http::request("GET", "/v1/health")).status == 200; }

private slots:
    void initTestCase() {
        if (const QString missing = ServerFixture::postgresMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(server.start());
        port = raw_http::portOf(server.baseUrl());
        const QJsonObject reg = server.registerUser("hardened@example.co.za");
        token = reg.value("tokens").toObject().value("access_token").toString();
        pid = reg.value("portfolio").toObject().value("id").toInteger();
    }

    void hostileBodies_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status"); // 0: the connection is cut
        const QString login = "/v1/auth/login";
        const QByteArray big(7 * 1024 * 1024, 'a');
        QTest::newRow("announced too large, waiting to continue")
            << withBody(login, {}, "Content-Length: 209715200\r\nExpect: 100-continue\r\n") << 413;
        QTest::newRow("announced far too large")
            << withBody(login, {}, "Content-Length: 209715200\r\n") << 413;
        QTest::newRow("sent too large")
            << withBody(login, big, "Content-Length: " + QByteArray::number(big.size()) + "\r\n") << 413;
        QTest::newRow("chunked past the cap")
            << withBody(login, chunked(QByteArray(1024 * 1024, 'a'), 8), "Transfer-Encoding: chunked\r\n")
            << 413;
        QTest::newRow("chunked far past the cap, cut")
            << withBody(login, chunked(QByteArray(1024 * 1024, 'a'), 200), "Transfer-Encoding: chunked\r\n")
            << 0;
        QTest::newRow("compressed") << withBody(login, "\x1f\x8b\x08\x00",
                                                "Content-Encoding: gzip\r\nContent-Length: 4\r\n")
                                    << 415;
        QByteArray headers;
        for (int i = 0; headers.size() < 2 * 1024 * 1024; ++i)
            headers += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(100, 'x') + "\r\n";
        QTest::newRow("a flood of headers") << withBody(login, {}, headers + "Content-Length: 0\r\n") << 431;
    }
    void hostileBodies() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const auto a = raw_http::send(port, request);
        QCOMPARE(a.status, status);
        if (status == 413 || status == 415) QCOMPARE(a.body.value("success").toBool(true), false);
        QVERIFY(stillServes());
    }

    // Every route family refuses texts no field holds, naming the field.
    void hostileTexts_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        const QString huge(5 * 1024 * 1024 / 2, QChar('x'));
        const QString nul = QStringLiteral("Sipho") + QChar(0) + "Dlamini";
        const QString portfolio = QStringLiteral("/portfolios/%1").arg(pid);
        const QList<QPair<QString, QString>> routes = {
            {"/auth/register", "first_name"},       {"/auth/login", "email"},
            {"/auth/forgot-password", "email"},     {"/portfolios", "name"},
            {portfolio + "/clients", "first_name"}, {portfolio + "/tax/rates", "name"},
            {portfolio + "/roles", "description"}};
        for (const auto& [path, field] : routes) {
            QTest::newRow(qPrintable(path + " long " + field)) << path << field << huge;
            QTest::newRow(qPrintable(path + " NUL in " + field)) << path << field << nul;
        }
        QTest::newRow("e-mail of a sign-in longer than any address")
            << "/auth/login"
            << "email" << QString(300, 'a') + "@example.co.za";
    }
    void hostileTexts() {
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QJsonObject body{{"first_name", "Sipho"},
                         {"last_name", "Dlamini"},
                         {"email", "sipho@example.co.za"},
                         {"password", "Str0ng!pass"},
                         {"name", "Bookkeeper"}};
        body.insert(field, text);
        const auto a = server.call("POST", path, body, token);
        QCOMPARE(a.status, 422);
        QVERIFY2(a.body.value("errors").toObject().contains(field), a.raw.left(300).constData());
    }

    void amountsStayWithinTheLargest() {
        const QString clients = QStringLiteral("/portfolios/%1/clients").arg(pid);
        const auto created = server.call("POST", clients,
                                         {{"first_name", "Aisha"},
                                          {"last_name", "Patel"},
                                          {"email", "aisha@example.co.za"},
                                          {"company", "Patel Traders"},
                                          {"address", "5 Long Street"},
                                          {"city", "Cape Town"},
                                          {"state", "Western Cape"},
                                          {"zip_code", "8001"}},
                                         token);
        QCOMPARE(created.status, 201);
        const QString credits =
            QStringLiteral("%1/%2/credits")
                .arg(clients)
                .arg(
                    created.body.value("data").toObject().value("client").toObject().value("id").toInteger());
        QCOMPARE(server.call("POST", credits + "/add", {{"amount", "9999999999999.99"}}, token).status, 422);
        QCOMPARE(server.call("POST", credits + "/add", {{"amount", 1e300}}, token).status, 422);
        QCOMPARE(server.call("POST", credits + "/add", {{"amount", "999999999999.99"}}, token).status, 200);
        const auto past = server.call("POST", credits + "/add", {{"amount", "1.00"}}, token);
        QCOMPARE(past.status, 422);
        QVERIFY(past.body.value("errors").toObject().contains("amount"));
        const auto balance = server.call("GET", credits, {}, token);
        QCOMPARE(balance.body.value("data").toObject().value("balance").toDouble(), 999999999999.99);
        // history answers the page asked for, not every entry
        for (int i = 0; i < 3; ++i)
            QCOMPARE(server.call("POST", credits + "/remove", {{"amount", 1}}, token).status, 200);
        const auto page = server.call("GET", credits + "/history?limit=2", {}, token);
        QCOMPARE(page.body.value("data").toObject().value("history").toArray().size(), 2);
        QCOMPARE(page.body.value("data").toObject().value("pagination").toObject().value("total").toInteger(),
                 4);
    }

    void peakMemory() {
        // after every hostile body above; printed for the record, bounded far below what reading them whole
        // takes
        const qint64 kib = peakMemoryKiB();
        qInfo("peak memory of the service after the hostile requests: %.1f MiB", kib / 1024.0);
        QVERIFY(kib > 0 && kib < 200 * 1024);
    }

    void stalledClientsLeaveOthersServed() {
        // 64 connections that send half a request line and stop, 16 idle after a first request
        QList<int> held;
        for (int i = 0; i < 64; ++i) {
            const int fd = raw_http::connectFrom(port);
            QVERIFY(fd >= 0);
            ::send(fd, "POST /v1/auth/login HT", 22, MSG_NOSIGNAL);
            held << fd;
        }
        for (int i = 0; i < 16; ++i) {
            const int fd = raw_http::connectFrom(port);
            const QByteArray first = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            ::send(fd, first.constData(), size_t(first.size()), MSG_NOSIGNAL);
            held << fd;
        }
        QElapsedTimer timer;
        timer.start();
        const auto a = raw_http::send(port, raw_http::request("GET", "/v1/health"), 10000);
        qInfo("a request beside 64 stalled and 16 idle connections answered in %.1f ms",
              timer.nsecsElapsed() / 1e6);
        QCOMPARE(a.status, 200);
        for (int fd : held)
            ::close(fd);
    }

    void connectionsPerAddressAreCapped() {
        ServerFixture capped;
        capped.setEnv("NORVY_SERVER_CONNECTIONS_PER_ADDRESS", "8");
        QVERIFY(capped.start());
        const int cappedPort = raw_http::portOf(capped.baseUrl());
        // Nine at once from one address: eight are served and one is closed unanswered.
        // Which one is the service's accepting threads' race, not the order of connecting.
        QList<int> held;
        for (int i = 0; i < 9; ++i) {
            held << raw_http::connectFrom(cappedPort, "127.0.0.2");
            QVERIFY(held.last() >= 0);
        }
        const QByteArray request = raw_http::request("GET", "/v1/health");
        int answered = 0;
        for (int fd : held) {
            ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
            pollfd ready{fd, POLLIN, 0};
            char byte = 0;
            if (::poll(&ready, 1, 10000) > 0 && ::recv(fd, &byte, 1, 0) > 0) ++answered;
        }
        QCOMPARE(answered, 8);
        // another address is served meanwhile
        QCOMPARE(raw_http::send(cappedPort, request).status, 200);
        for (int fd : held)
            ::close(fd);
    }

    void stopsPromptlyWithIdleConnections() {
        QList<int> idle;
        for (int i = 0; i < 20; ++i) {
            const int fd = raw_http::connectFrom(port);
            const QByteArray first = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            ::send(fd, first.constData(), size_t(first.size()), MSG_NOSIGNAL);
            idle << fd;
        }
        QTest::qWait(200);
        QElapsedTimer timer;
        timer.start();
        server.process().terminate();
        QVERIFY(server.process().waitForFinished(5000));
        qInfo("stopped %.1f ms after SIGTERM with 20 idle keep-alive connections",
              timer.nsecsElapsed() / 1e6);
        for (int fd : idle)
            ::close(fd);
    }
};

QTEST_GUILESS_MAIN(HardeningTest)
#include "test_hardening.moc"
