#include "LocalServices.h"

#include "core/Config.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <sys/prctl.h>

LocalServices::LocalServices(QObject* parent)
    : QObject(parent), server_(new QProcess(this)), pdf_(new QProcess(this)),
      network_(new QNetworkAccessManager(this)) {
    connect(server_, &QProcess::readyReadStandardOutput, this, &LocalServices::readOutput);
    connect(server_, &QProcess::readyReadStandardError, this,
            [this] { errors_ = (errors_ + QString::fromUtf8(server_->readAllStandardError())).right(2000); });
    connect(server_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart && !stopping_)
            emit failed(
                QStringLiteral("The local Norvy service could not be started (%1).").arg(serverProgram()));
    });
    connect(server_, &QProcess::finished, this, [this](int code) {
        if (stopping_) return;
        if (!baseUrl_.isEmpty()) return stoppedByItself();
        const QString detail = errors_.trimmed().split('\n').last();
        emit failed(QStringLiteral("The local Norvy service stopped while starting (exit code %1). %2")
                        .arg(code)
                        .arg(detail));
    });
}

LocalServices::~LocalServices() {
    stop();
}

QString LocalServices::serverProgram() {
    const QString configured = qEnvironmentVariable("NORVY_SERVER_PROGRAM");
    if (!configured.isEmpty()) return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath("norvy-server");
}

QString LocalServices::pdfProgram() {
    const QString configured = qEnvironmentVariable("NORVY_PDF_PROGRAM");
    if (!configured.isEmpty()) return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath("norvy-pdf");
}

namespace {
// A loopback port free now, for the PDF service, whose address the back-end needs before either has started.
int freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}
} // namespace

void LocalServices::start(const QString& dataFolder) {
    QDir().mkpath(dataFolder);
    pdfPort_ = freePort();
    pdfKey_ = QString::fromLatin1(QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
                                  QByteArray::number(QRandomGenerator::system()->generate64(), 16));
    const QString pdfUrl = QStringLiteral("http://127.0.0.1:%1/generate-pdf").arg(pdfPort_);
    if (config::value("PDF_SERVICE_URL").isEmpty()) {
        config::setRuntimeValue("PDF_SERVICE_URL", pdfUrl);
        config::setRuntimeValue("PDF_SERVICE_API_KEY", pdfKey_);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NORVY_PDF_SERVICE_URL", pdfUrl);
    env.insert("NORVY_PDF_SERVICE_API_KEY", pdfKey_);
    env.insert("NORVY_SMTP_PRIVATE_HOSTS",
               "1"); // one person's own service: a relay on their network is theirs
    server_->setProcessEnvironment(env);
    // The service ends with the program even if the program is killed.
    server_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    dataFolder_ = dataFolder;
    launch(0);
}

void LocalServices::launch(int port) {
    server_->start(serverProgram(), {"--host", "127.0.0.1", "--port", QString::number(port), "--threads", "8",
                                     "--quiet", "--database", QDir(dataFolder_).filePath("norvy.db")});
}

// Once on the port it had, so the PDF service's links and the program's address stay right.
void LocalServices::stoppedByItself() {
    if (restarts_++ > 0) {
        emit failed("Norvy's own service stopped again and could not be kept running. Close Norvy and open "
                    "it again; your work up to the last save is kept.");
        return;
    }
    const int port = QUrl(baseUrl_).port();
    baseUrl_.clear();
    output_.clear();
    healthTries_ = 0;
    emit restarting();
    launch(port);
}

void LocalServices::readOutput() {
    output_ += server_->readAllStandardOutput();
    if (!baseUrl_.isEmpty()) return;
    static const QRegularExpression line("listening on ([0-9.]+):(\\d+)");
    const auto m = line.match(QString::fromUtf8(output_));
    if (!m.hasMatch()) return;
    baseUrl_ = QStringLiteral("http://%1:%2/v1").arg(m.captured(1), m.captured(2));
    checkHealth();
    if (pdf_->state() == QProcess::NotRunning) startPdf();
}

// Started once the back-end's address is known: documents may load its public files and nothing else.
// The window does not wait for it; a PDF asked for before it answers fails with the service's message.
void LocalServices::startPdf() {
    if (pdfPort_ == 0 || stopping_) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NORVY_PDF_API_KEY", pdfKey_);
    pdf_->setProcessEnvironment(env);
    pdf_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    pdf_->setStandardOutputFile(QProcess::nullDevice());
    pdf_->setStandardErrorFile(QProcess::nullDevice());
    pdf_->start(pdfProgram(), {"--host", "127.0.0.1", "--port", QString::number(pdfPort_), "--public-base",
                               baseUrl_ + "/public/"});
}

void LocalServices::checkHealth() {
    if (stopping_) return;
    QNetworkReply* reply = network_->get(QNetworkRequest(QUrl(baseUrl_ + "/health")));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (stopping_) return;
        if (reply->error() == QNetworkReply::NoError) {
            emit ready(baseUrl_);
            return;
        }
        if (++healthTries_ > 50) {
            emit failed("The local Norvy service does not answer.");
            return;
        }
        QTimer::singleShot(100, this, &LocalServices::checkHealth);
    });
}

void LocalServices::stop() {
    stopping_ = true;
    if (pdf_->state() != QProcess::NotRunning) pdf_->terminate();
    if (server_->state() == QProcess::NotRunning) return;
    network_->clearConnectionCache();
    // The service finishes its requests and closes its database; it has nothing
    // else to save (SQLite's journal keeps the file whole even if it is cut
    // short), so the program waits only briefly before ending it.
    server_->terminate();
    if (!server_->waitForFinished(kStopWaitMs)) {
        server_->kill();
        server_->waitForFinished(1000);
    }
    if (pdf_->state() != QProcess::NotRunning && !pdf_->waitForFinished(3000)) pdf_->kill();
}
