// norvy-server: the back-end service, JSON over HTTP under /v1.
#include "core/Demo.h"
#include "core/Outbox.h"
#include "core/Secrets.h"
#include "core/SmtpSender.h"
#include "core/ServerConfig.h"
#include "http/HttpServer.h"
#include "identity/Authorisation.h"
#include "Routes.h"
#include "storage/Database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <sodium.h>
#include <atomic>
#include <chrono>
#include <thread>


namespace {

QString env(const char* name, const QString& fallback = {}) {
    const QByteArray v = qgetenv(QByteArray("NORVY_") + name);
    return v.isEmpty() ? fallback : QString::fromUtf8(v);
}

ServerConfig readConfig(const QCommandLineParser& args) {
    ServerConfig c;
    auto pick = [&](const char* option, const char* envName, const QString& fallback) {
        return args.isSet(option) ? args.value(option) : env(envName, fallback);
    };
    c.host = pick("host", "SERVER_HOST", c.host);
    c.port = pick("port", "SERVER_PORT", QString::number(c.port)).toInt();
    c.threads = qMax(2, pick("threads", "SERVER_THREADS", QString::number(c.threads)).toInt());
    c.database.driver = pick("db-driver", "DB_DRIVER", "sqlite");
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    c.database.sqlitePath = pick("database", "DB_PATH", dataDir + "/norvy.db");
    c.database.pgHost = env("PG_HOST", c.database.pgHost);
    c.database.pgPort = env("PG_PORT", "5432").toInt();
    c.database.pgName = env("PG_DATABASE", "norvy");
    c.database.pgUser = env("PG_USER", "norvy");
    c.database.pgPassword = env("PG_PASSWORD");
    c.publicLinkBase = env("PUBLIC_LINK_BASE", c.publicLinkBase);
    c.googleClientId = env("GOOGLE_CLIENT_ID");
    c.googleIssuer = env("GOOGLE_ISSUER", c.googleIssuer);
    c.storageRoot = env("SERVER_STORAGE_ROOT", QFileInfo(c.database.sqlitePath).absolutePath() + "/files");
    c.accessTokenSeconds = env("ACCESS_TOKEN_SECONDS", "3600").toInt();
    c.secretKey = QByteArray::fromBase64(env("SECRET_KEY").toLatin1());
    c.quiet = args.isSet("quiet");
    return c;
}

std::atomic<bool> g_stopped = false;

// Signals are taken on a thread of their own, which stops the server cleanly,
// also when one arrives before the server has started listening.
void stopOnSignals(HttpServer& server) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, &server] {
        int sig = 0;
        sigwait(&set, &sig);
        while (!g_stopped) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("norvy");
    QCoreApplication::setOrganizationDomain("norvy.app");
    QCoreApplication::setApplicationVersion("0.1.0");
    QCommandLineParser args;
    args.setApplicationDescription("Norvy back-end service");
    args.addHelpOption();
    args.addOptions({{"host", "Address to listen on (default 127.0.0.1).", "host"},
                     {"port", "Port to listen on; 0 picks a free one (default 8080).", "port"},
                     {"threads", "Worker threads (default 16).", "count"},
                     {"db-driver", "sqlite or postgres (default sqlite).", "driver"},
                     {"database", "SQLite database file.", "path"},
                     {"demo", "Seed a demo account and portfolio, then serve."},
                     {"outbox", "Print the e-mail outbox and exit."},
                     {"quiet", "Write no request log lines."}});
    args.process(app);

    if (sodium_init() < 0) {
        std::fprintf(stderr, "norvy-server: libsodium failed to start\n");
        return 1;
    }
    ServerConfig& config = ServerConfig::current();
    config = readConfig(args);
    if (config.database.driver == "sqlite") QDir().mkpath(QFileInfo(config.database.sqlitePath).absolutePath());
    database::configure(config.database);
    try {
        database::migrate();
        config.secretKey = secrets::serverKey(config.secretKey);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norvy-server: %s\n", e.what());
        return 1;
    }

    Router router;
    registerRoutes(router);
    authorisation::setCatalogue(router.permissionKeys(), router.readOnlyKeys());

    if (args.isSet("outbox")) {
        std::fprintf(stdout, "%s\n", QJsonDocument(outbox::read()).toJson().constData());
        return 0;
    }
    if (args.isSet("demo")) demo::seed(env("DEMO_PASSWORD"));

    std::unique_ptr<SmtpSender> mail;
    const SmtpSettings smtp{env("SMTP_HOST"),     env("SMTP_PORT", "587").toInt(), env("SMTP_SECURITY", "starttls"),
                            env("SMTP_USER"),     env("SMTP_PASSWORD"),            env("SMTP_FROM")};
    if (smtp.configured()) {
        mail = std::make_unique<SmtpSender>(smtp);
        outbox::setWaker([sender = mail.get()] { sender->wake(); });
    }

    HttpServer server(router, config.bodyLimit, config.threads, !config.quiet);
    const int port = server.bind(config.host, config.port);
    if (port <= 0) {
        std::fprintf(stderr, "norvy-server: cannot listen on %s:%d\n", qPrintable(config.host), config.port);
        return 1;
    }
    stopOnSignals(server);
    // One line a parent process reads to learn the port.
    std::fprintf(stdout, "norvy-server listening on %s:%d\n", qPrintable(config.host), port);
    std::fflush(stdout);
    const bool ok = server.run();
    g_stopped = true;
    outbox::setWaker({});
    std::fprintf(stderr, "norvy-server stopped\n");
    return ok ? 0 : 1;
}
