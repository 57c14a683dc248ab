#pragma once
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// The real norvy-server on 127.0.0.1 with a free port and a fresh database:
// a temporary SQLite file, or a fresh PostgreSQL database when the test runs
// with NORVY_TEST_DB=postgres and NORVY_TEST_PG naming the server
// ("host=127.0.0.1 port=5432 user=norvy password=…").
class ServerFixture {
public:
    ServerFixture();
    ~ServerFixture();

    bool start(const QStringList& extraArgs = {});
    // An environment variable for the server's next start.
    void setEnv(const QString& key, const QString& value) { extraEnv_.insert(key, value); }
    void stop();
    QString baseUrl() const { return baseUrl_; }
    QString databasePath() const { return shared_ ? shared_->databasePath() : dir_.filePath("norvy.db"); }
    // Makes this fixture's server, when started, a second server on the other's database (the
    // other starts first; its database outlives this one).
    void shareDatabaseOf(const ServerFixture& other) { shared_ = &other; }
    QString log() const; // what the server wrote to its error stream
    QProcess& process() { return process_; }
    static bool usesPostgres();
    // Today where a new portfolio keeps its books (its time zone, Africa/Johannesburg), which the
    // service's dates follow: from 22:00 UTC it is already tomorrow there.
    static QDate businessToday();
    // QSKIP message when the test asks for PostgreSQL that is not there.
    static QString postgresMissing();

    struct Answer {
        int status = 0;
        QJsonObject body;
        QByteArray raw;
        // The record the reply carries under data.<key> ("task", "project", "client").
        QJsonObject record(const QString& key) const {
            return body.value("data").toObject().value(key).toObject();
        }
    };
    // One synchronous call, for service tests.
    Answer call(const QString& method, const QString& path, const QJsonObject& body = {},
                const QString& token = {});
    Answer callRaw(const QString& method, const QString& path, const QByteArray& body,
                   const QByteArray& contentType, const QString& token = {});

    // Registers a user and answers the sign-in payload (user, portfolio, tokens…).
    QJsonObject registerUser(const QString& email, const QString& password = "Str0ng!pass",
                             const QString& firstName = "Lerato", const QString& lastName = "Mokoena");
    // What the outbox holds, opened.
    QJsonArray outbox();
    // Runs norvy-server once with these arguments on this fixture's database (a command such as
    // --backup); its exit code, with what it printed in output.
    int command(const QStringList& arguments, QString* output = nullptr);
    // Every byte of the database, for tests that look for secrets in it.
    QByteArray databaseDump();
    // How many connections the server holds open to its database now.
    int databaseConnections();

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString baseUrl_;
    QString pgDatabase_;
    QHash<QString, QString> extraEnv_;
    const ServerFixture* shared_ = nullptr;
    QProcessEnvironment environment() const;
};
