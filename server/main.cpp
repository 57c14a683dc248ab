// norvy-server: the back-end service, JSON over HTTP under /v1.
#include "Demo.h"
#include "Routes.h"
#include "banking/BankFeed.h"
#include "billing/DueWork.h"
#include "calendar/EventReminders.h"
#include "core/Outbox.h"
#include "core/Secrets.h"
#include "core/ServerConfig.h"
#include "core/SmtpSender.h"
#include "core/Uploads.h"
#include "http/ForwardedFor.h"
#include "http/HttpServer.h"
#include "identity/Authorisation.h"
#include "mail/MailSettings.h"
#include "payroll/automation/AutoRun.h"
#include "payroll/automation/SchedulerClock.h"
#include "storage/Backup.h"
#include "storage/Database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <sodium.h>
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
    c.running = pick("running", "SERVER_RUNNING", "0").toInt();
    if (c.running <= 0) c.running = qMax(1, QThread::idealThreadCount()) + 1;
    c.connectionsPerAddress =
        env("SERVER_CONNECTIONS_PER_ADDRESS", QString::number(c.connectionsPerAddress)).toInt();
    c.database.driver = pick("db-driver", "DB_DRIVER", "sqlite");
    // Each worker that has run a request keeps a database connection: on PostgreSQL, whose
    // servers allow 100 by default and may be shared, the pool stays well under that.
    c.threads = pick("threads", "SERVER_THREADS", "0").toInt();
    const int perCore = 16 * qMax(1, QThread::idealThreadCount());
    if (c.threads <= 0) c.threads = c.database.driver == "postgres" ? qMin(perCore, 48) : perCore;
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    c.database.sqlitePath = pick("database", "DB_PATH", dataDir + "/norvy.db");
    c.database.pgHost = env("PG_HOST", c.database.pgHost);
    c.database.pgPort = env("PG_PORT", "5432").toInt();
    c.database.pgName = env("PG_DATABASE", "norvy");
    c.database.pgUser = env("PG_USER", "norvy");
    c.database.pgPassword = env("PG_PASSWORD");
    c.publicLinkBase = env("PUBLIC_LINK_BASE", c.publicLinkBase);
    c.publicLinkSet = !env("PUBLIC_LINK_BASE").trimmed().isEmpty();
    c.serviceLinkBase = pick("service-link-base", "SERVICE_LINK_BASE", {});
    c.serviceLinkPublic =
        !c.serviceLinkBase.trimmed().isEmpty() || args.isSet("public") || env("SERVICE_PUBLIC") == "1";
    c.googleClientId = env("GOOGLE_CLIENT_ID");
    c.googleIssuer = env("GOOGLE_ISSUER", c.googleIssuer);
    c.storageRoot = env("SERVER_STORAGE_ROOT", QFileInfo(c.database.sqlitePath).absolutePath() + "/files");
    c.accessTokenSeconds = env("ACCESS_TOKEN_SECONDS", "3600").toInt();
    c.secretKey = QByteArray::fromBase64(env("SECRET_KEY").toLatin1());
    c.quiet = args.isSet("quiet");
    c.payfastUrl = pick("payfast-url", "PAYFAST_URL", {});
    while (c.payfastUrl.endsWith('/'))
        c.payfastUrl.chop(1);
    if (const QString sources = pick("payfast-sources", "PAYFAST_SOURCES", {});
        !sources.trimmed().isEmpty()) {
        c.payfastSources.clear();
        for (const QString& s : sources.split(',', Qt::SkipEmptyParts))
            c.payfastSources << s.trimmed();
    }
    for (const QString& proxy : pick("trusted-proxies", "TRUSTED_PROXIES", {}).split(',', Qt::SkipEmptyParts))
        c.trustedProxies << proxy.trimmed();
    c.smtpInnerHosts = args.isSet("smtp-private-hosts") || env("SMTP_PRIVATE_HOSTS") == "1";
    c.affiliateRewardCents = qMax<qint64>(0, env("AFFILIATE_REWARD_CENTS", "10000").toLongLong());
    c.affiliateCommissionPercent = qBound(0.0, env("AFFILIATE_COMMISSION_PERCENT", "0").toDouble(), 100.0);
    c.affiliateCurrency = env("AFFILIATE_CURRENCY", c.affiliateCurrency);
    return c;
}

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Signals are taken on a thread of their own, which stops the server cleanly, also when one
// arrives before the server has started listening. They are blocked before any other thread
// starts, since threads inherit the mask and a signal must never end the process on one of them.
void stopOnSignals(HttpServer& server) {
    std::thread([&server] {
        const sigset_t set = stopSignals();
        int sig = 0;
        sigwait(&set, &sig);
        server.stop();
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    const sigset_t stopping = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("norvy");
    QCoreApplication::setOrganizationDomain("norvy.app");
    QCoreApplication::setApplicationVersion("0.1.0");
    QCommandLineParser args;
    args.setApplicationDescription("Norvy back-end service");
    args.addHelpOption();
    args.addOptions(
        {{"host", "Address to listen on (default 127.0.0.1).", "host"},
         {"port", "Port to listen on; 0 picks a free one (default 8080).", "port"},
         {"threads", "Worker threads (default sixteen for each core, at most 48 on PostgreSQL).", "count"},
         {"running", "Requests handled at once; the rest wait their turn (default one more than the cores).",
          "count"},
         {"db-driver", "sqlite or postgres (default sqlite).", "driver"},
         {"database", "SQLite database file.", "path"},
         {"service-link-base", "Address customers reach this service at, for links in e-mails.", "url"},
         {"public", "Customers reach the service at the address it listens on: e-mails link to it."},
         {"demo", "Seed a demo account and portfolio, then serve."},
         {"outbox", "Print the e-mail outbox and exit."},
         {"backup", "Write a consistent copy of the database to the file (also while serving), and exit.",
          "file"},
         {"restore", "Replace the database with a copy made by --backup (stop the service first), and exit.",
          "file"},
         {"remind-at", "Send the planner reminders due at this UTC time (ISO-8601) once, and exit.", "time"},
         {"run-due-at",
          "Make the recurring invoices and send the payment reminders due at this UTC time (ISO-8601) once, "
          "and exit.",
          "time"},
         {"auto-payroll-at",
          "Make the automatic payroll runs due at this UTC time (ISO-8601) once, and exit.", "time"},
         {"clock", "Run the scheduled jobs as if the time were this UTC instant (ISO-8601) at start.",
          "time"},
         {"quiet", "Write no request log lines."},
         {"payfast-url", "PayFast's address (default: its live or sandbox one by the gateway's mode).",
          "url"},
         {"payfast-sources", "Comma-separated hosts or addresses PayFast notifications may come from.",
          "list"},
         {"trusted-proxies",
          "Comma-separated addresses or networks of reverse proxies whose X-Forwarded-For is believed.",
          "list"},
         {"smtp-private-hosts", "Let a portfolio's own mail server be on a loopback, link-local or private "
                                "address (one-person use)."}});
    args.process(app);

    if (sodium_init() < 0) {
        std::fprintf(stderr, "norvy-server: libsodium failed to start\n");
        return 1;
    }
    ServerConfig& config = ServerConfig::current();
    config = readConfig(args);
    // A short key can be found by trying every value, and with it any token forged.
    if (!qEnvironmentVariableIsEmpty("NORVY_SECRET_KEY") && config.secretKey.size() < 32) {
        std::fprintf(stderr, "norvy-server: NORVY_SECRET_KEY must hold at least 32 bytes (base64)\n");
        return 1;
    }
    if (config.database.driver == "sqlite")
        QDir().mkpath(QFileInfo(config.database.sqlitePath).absolutePath());
    database::configure(config.database);
    if (args.isSet("backup") || args.isSet("restore")) {
        const bool making = args.isSet("backup");
        const QString file = args.value(making ? "backup" : "restore");
        const QString error =
            making ? backup::make(config.database, file) : backup::restore(config.database, file);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "norvy-server: %s\n", qPrintable(error));
            return 1;
        }
        std::fprintf(stdout, "%s %s\n", making ? "Backed up to" : "Restored from", qPrintable(file));
        return 0;
    }
    try {
        database::migrate();
        uploads::importFromDisk();
        config.secretKey = secrets::serverKey(config.secretKey);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norvy-server: %s\n", e.what());
        return 1;
    }

    Router router(Authoriser{authorisation::authenticate, authorisation::authorise});
    try {
        registerRoutes(router);
    } catch (const std::logic_error& e) {
        std::fprintf(stderr, "norvy-server: %s\n", e.what());
        return 1;
    }

    if (args.isSet("outbox")) {
        std::fprintf(stdout, "%s\n", QJsonDocument(outbox::read()).toJson().constData());
        return 0;
    }
    if (args.isSet("remind-at")) {
        const QDateTime at = QDateTime::fromString(args.value("remind-at"), Qt::ISODateWithMs);
        if (!at.isValid()) return 1;
        std::fprintf(stdout, "%d reminders sent\n", event_reminders::sendDue(at));
        return 0;
    }
    if (args.isSet("run-due-at")) {
        const QDateTime at = QDateTime::fromString(args.value("run-due-at"), Qt::ISODateWithMs);
        if (!at.isValid()) return 1;
        const due_work::Done done = due_work::runAt(at);
        std::fprintf(stdout, "%d invoices made, %d reminders sent\n", done.invoices, done.reminders);
        return 0;
    }
    if (args.isSet("auto-payroll-at")) {
        const QDateTime at = QDateTime::fromString(args.value("auto-payroll-at"), Qt::ISODateWithMs);
        if (!at.isValid()) return 1;
        std::fprintf(stdout, "%d automatic payroll runs attempted\n", payroll_auto_run::runDue(at));
        return 0;
    }
    if (args.isSet("clock")) {
        const QDateTime at = QDateTime::fromString(args.value("clock"), Qt::ISODateWithMs);
        if (!at.isValid()) return 1;
        scheduler_clock::set(at);
    }
    if (args.isSet("demo")) demo::seed(env("DEMO_PASSWORD"));

    // The server's own relay sends its own messages and those of portfolios without one of their own.
    const SmtpSettings smtp{env("SMTP_HOST"),
                            env("SMTP_PORT", "587").toInt(),
                            env("SMTP_SECURITY", "starttls"),
                            env("SMTP_USER"),
                            env("SMTP_PASSWORD"),
                            env("SMTP_FROM"),
                            env("SMTP_FROM_NAME")};
    SmtpSender mail([smtp](qint64 portfolioId) { return mail_settings::relay(portfolioId, smtp); });
    outbox::setSender([&mail](qint64 id, qint64 portfolioId) { return mail.sendNow(id, portfolioId); },
                      [&mail] { mail.wake(); });

    HttpSettings http;
    http.bodyLimit = config.bodyLimit;
    http.workers = config.threads;
    http.running = config.running;
    http.ioThreads = qMax(1, QThread::idealThreadCount());
    http.connectionsPerAddress = config.connectionsPerAddress;
    http.logRequests = !config.quiet;
    for (const QString& proxy : config.trustedProxies)
        if (!forwarded_for::validProxy(proxy)) {
            std::fprintf(stderr, "norvy-server: %s is no address or network for --trusted-proxies\n",
                         qPrintable(proxy));
            return 1;
        }
    http.trustedProxies = config.trustedProxies;
    HttpServer server(router, http);
    const int port = server.bind(config.host, config.port);
    if (port <= 0) {
        std::fprintf(stderr, "norvy-server: cannot listen on %s:%d\n", qPrintable(config.host), config.port);
        return 1;
    }
    stopOnSignals(server);
    if (config.serviceLinkBase.isEmpty())
        config.serviceLinkBase = QStringLiteral("http://%1:%2").arg(config.host).arg(port);
    while (config.serviceLinkBase.endsWith('/'))
        config.serviceLinkBase.chop(1);
    // One line a parent process reads to learn the port.
    std::fprintf(stdout, "norvy-server listening on %s:%d\n", qPrintable(config.host), port);
    std::fflush(stdout);
    const ReminderTicker reminders;
    const BankFeed bankFeed;
    const DueWorkTicker dueWork;
    const AutoRunTicker autoPayroll;
    const bool ok = server.run();
    outbox::setSender({}, {});
    std::fprintf(stderr, "norvy-server stopped\n");
    return ok ? 0 : 1;
}
