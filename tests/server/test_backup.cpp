// Backups while the service runs and putting one back: a copy taken under writes holds what was
// there, a restore brings the database back to it (what came after is gone), and a file that is
// no backup is refused without touching the database.
#include "RawHttp.h"
#include "ServerFixture.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

class BackupTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QTemporaryDir dir;
    QString token;
    qint64 pid = 0;

    int clients() {
        return int(server.call("GET", QStringLiteral("/portfolios/%1/clients?limit=100").arg(pid), {}, token)
                       .body.value("data")["clients"]
                       .toArray()
                       .size());
    }
    int addClient(const QString& first) {
        return server
            .call("POST", QStringLiteral("/portfolios/%1/clients").arg(pid),
                  {{"first_name", first},
                   {"last_name", "Naidoo"},
                   {"email", first.toLower() + "@example.co.za"},
                   {"phone", "+27 31 555 0101"},
                   {"address", "12 Florida Road"},
                   {"city", "Durban"},
                   {"state", "KwaZulu-Natal"},
                   {"zip_code", "4001"},
                   {"country", "South Africa"}},
                  token)
            .status;
    }

private slots:
    void initTestCase() {
        if (ServerFixture::usesPostgres() && !ServerFixture::postgresMissing().isEmpty())
            QSKIP(qPrintable(ServerFixture::postgresMissing()));
        QVERIFY(server.start());
        const QJsonObject me = server.registerUser("backup@example.co.za");
        token = me.value("tokens")["access_token"].toString();
        pid = me.value("portfolio")["id"].toInteger();
    }

    void backupWhileServingThenRestore() {
        for (const char* name : {"Priya", "Kagiso", "Annelie"})
            QCOMPARE(addClient(name), 201);
        // A copy taken while clients are being added is a consistent one.
        const QString file = dir.filePath("norvy.backup");
        std::thread writer([&] {
            for (int i = 0; i < 10; ++i)
                raw_http::send(raw_http::portOf(server.baseUrl()),
                               raw_http::request("GET", QStringLiteral("/v1/portfolios/%1/clients").arg(pid),
                                                 {}, token));
        });
        QString said;
        QCOMPARE(server.command({"--backup", file}, &said), 0);
        writer.join();
        QVERIFY2(said.contains("Backed up to"), qPrintable(said));
        QCOMPARE(addClient("Later"), 201);
        QCOMPARE(clients(), 4);

        QVERIFY(QFile::exists(file));
        QString refused;
        const QString junk = dir.filePath("junk.backup");
        QFile out(junk);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("not a backup at all");
        out.close();
        server.stop();
        QCOMPARE(server.command({"--restore", junk}, &refused), 1);
        QVERIFY2(refused.contains("no "), qPrintable(refused));
        QVERIFY(server.start());
        QCOMPARE(clients(), 4); // the refused file changed nothing

        server.stop();
        QCOMPARE(server.command({"--restore", file}, &said), 0);
        QVERIFY(server.start());
        QCOMPARE(clients(), 3); // back to the copy: the client added after it is gone
        QCOMPARE(
            server
                .call("POST", "/auth/login", {{"email", "backup@example.co.za"}, {"password", "Str0ng!pass"}})
                .status,
            200);
    }
};

QTEST_GUILESS_MAIN(BackupTest)
#include "test_backup.moc"
