#include "ServerFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>
#include <QTimer>

namespace {
QHash<QString, QString> pgSettings() {
    QHash<QString, QString> out;
    for (const QString& pair : qEnvironmentVariable("NORVY_TEST_PG").split(' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0) out.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return out;
}

QSqlDatabase pgAdmin(const QString& database) {
    const auto s = pgSettings();
    const QString name = "fixture-admin-" + database;
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(s.value("host", "127.0.0.1"));
    db.setPort(s.value("port", "5432").toInt());
    db.setUserName(s.value("user", "norvy"));
    db.setPassword(s.value("password"));
    db.setDatabaseName(database);
    db.open();
    return db;
}
} // namespace

ServerFixture::ServerFixture() = default;

ServerFixture::~ServerFixture() {
    stop();
    if (!pgDatabase_.isEmpty()) {
        {
            QSqlDatabase admin = pgAdmin("postgres");
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase_));
        }
    }
}

bool ServerFixture::usesPostgres() {
    return qEnvironmentVariable("NORVY_TEST_DB") == "postgres";
}

QString ServerFixture::postgresMissing() {
    if (!usesPostgres()) return {};
    if (qEnvironmentVariableIsEmpty("NORVY_TEST_PG")) return "NORVY_TEST_PG names no PostgreSQL server";
    return {};
}

QProcessEnvironment ServerFixture::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NORVY_PUBLIC_LINK_BASE", "http://norvy.test");
    for (auto it = extraEnv_.begin(); it != extraEnv_.end(); ++it)
        env.insert(it.key(), it.value());
    const QString pgDatabase = shared_ ? shared_->pgDatabase_ : pgDatabase_;
    if (!pgDatabase.isEmpty()) {
        const auto s = pgSettings();
        env.insert("NORVY_DB_DRIVER", "postgres");
        env.insert("NORVY_PG_HOST", s.value("host", "127.0.0.1"));
        env.insert("NORVY_PG_PORT", s.value("port", "5432"));
        env.insert("NORVY_PG_USER", s.value("user", "norvy"));
        env.insert("NORVY_PG_PASSWORD", s.value("password"));
        env.insert("NORVY_PG_DATABASE", pgDatabase);
    }
    return env;
}

bool ServerFixture::start(const QStringList& extraArgs) {
    if (shared_) {
        pgDatabase_.clear(); // the other fixture's, which drops it
    } else if (usesPostgres() && pgDatabase_.isEmpty()) {
        pgDatabase_ = QStringLiteral("norvy_test_%1").arg(QRandomGenerator::global()->generate());
        QSqlDatabase admin = pgAdmin("postgres");
        if (!QSqlQuery(admin).exec("CREATE DATABASE " + pgDatabase_)) {
            qWarning() << "cannot create test database:" << admin.lastError().text();
            return false;
        }
    }
    baseUrl_.clear();
    process_.setProcessEnvironment(environment());
    process_.setStandardErrorFile(dir_.filePath("server.log"));
    process_.start(NORVY_SERVER_BIN, QStringList{"--port", "0", "--database", databasePath()} + extraArgs);
    if (!process_.waitForStarted(5000)) return false;
    static const QRegularExpression line("listening on ([0-9.]+):(\\d+)");
    QByteArray out;
    for (int i = 0; i < 300 && baseUrl_.isEmpty(); ++i) {
        process_.waitForReadyRead(100);
        out += process_.readAllStandardOutput();
        const auto m = line.match(QString::fromUtf8(out));
        if (m.hasMatch()) baseUrl_ = QStringLiteral("http://%1:%2/v1").arg(m.captured(1), m.captured(2));
        if (process_.state() == QProcess::NotRunning) break;
    }
    if (baseUrl_.isEmpty()) qWarning().noquote() << "server did not start:" << log();
    return !baseUrl_.isEmpty();
}

void ServerFixture::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
}

QString ServerFixture::log() const {
    QFile f(dir_.filePath("server.log"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

ServerFixture::Answer ServerFixture::callRaw(const QString& method, const QString& path,
                                             const QByteArray& body, const QByteArray& contentType,
                                             const QString& token) {
    QNetworkAccessManager network;
    QNetworkRequest req(QUrl(path.startsWith("http") ? path : baseUrl_ + path));
    if (!contentType.isEmpty()) req.setRawHeader("Content-Type", contentType);
    if (!token.isEmpty()) req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = network.sendCustomRequest(req, method.toUtf8(), body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.raw = reply->readAll();
    a.body = QJsonDocument::fromJson(a.raw).object();
    reply->deleteLater();
    return a;
}

ServerFixture::Answer ServerFixture::call(const QString& method, const QString& path, const QJsonObject& body,
                                          const QString& token) {
    const bool hasBody = method != "GET" && method != "DELETE";
    return callRaw(method, path, hasBody ? QJsonDocument(body).toJson(QJsonDocument::Compact) : QByteArray(),
                   hasBody ? "application/json" : "", token);
}

QJsonObject ServerFixture::registerUser(const QString& email, const QString& password,
                                        const QString& firstName, const QString& lastName) {
    const Answer a =
        call("POST", "/auth/register",
             {{"first_name", firstName}, {"last_name", lastName}, {"email", email}, {"password", password}});
    return a.body.value("data").toObject();
}

QJsonArray ServerFixture::outbox() {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(NORVY_SERVER_BIN, {"--outbox", "--database", databasePath()});
    p.waitForFinished(30000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

int ServerFixture::command(const QStringList& arguments, QString* output) {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(NORVY_SERVER_BIN, QStringList{"--database", databasePath()} + arguments);
    p.waitForFinished(120000);
    if (output) *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int ServerFixture::databaseConnections() {
    if (pgDatabase_.isEmpty()) { // every SQLite connection keeps the file open
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(process_.processId()));
        const QString file = QFileInfo(databasePath()).canonicalFilePath();
        int open = 0;
        for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            open += fd.symLinkTarget() == file;
        return open;
    }
    QSqlQuery q(pgAdmin("postgres"));
    q.prepare("SELECT count(*) FROM pg_stat_activity WHERE datname = ?");
    q.addBindValue(pgDatabase_);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

QByteArray ServerFixture::databaseDump() {
    QByteArray all;
    if (pgDatabase_.isEmpty()) {
        for (const QString& name : QDir(dir_.path()).entryList({"norvy.db*"}, QDir::Files)) {
            QFile f(dir_.filePath(name));
            f.open(QIODevice::ReadOnly);
            all += f.readAll();
        }
        return all;
    }
    QSqlDatabase db = pgAdmin(pgDatabase_);
    QSqlQuery tables(db);
    tables.exec("SELECT tablename FROM pg_tables WHERE schemaname = 'public'");
    while (tables.next()) {
        QSqlQuery rows(db);
        rows.exec("SELECT * FROM " + tables.value(0).toString());
        while (rows.next())
            for (int i = 0; i < rows.record().count(); ++i)
                all += rows.value(i).toString().toUtf8() + '\n';
    }
    return all;
}

QDate ServerFixture::businessToday() {
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Africa/Johannesburg")).date();
}
