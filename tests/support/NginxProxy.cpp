#include "NginxProxy.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

namespace {
const char* const kNginx = "/usr/sbin/nginx";

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

NginxProxy::~NginxProxy() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
}

bool NginxProxy::start(const QStringList& upstreamBaseUrls) {
    if (!QFileInfo(kNginx).isExecutable()) {
        error_ = "nginx is not installed (Debian package nginx)";
        return false;
    }
    const int port = freePort();
    QString servers;
    for (const QString& base : upstreamBaseUrls)
        servers += "    server " + QUrl(base).authority() + ";\n"; // paths pass as sent
    const QString root = dir_.path();
    // One process, no user switch, every file in its own folder: it runs as any user.
    const QString conf = QStringLiteral("daemon off;\nmaster_process off;\npid %1/nginx.pid;\n"
                                        "error_log %1/error.log warn;\nevents { worker_connections 64; }\n"
                                        "http {\n  access_log off;\n  client_body_temp_path %1/body;\n"
                                        "  proxy_temp_path %1/proxy;\n  fastcgi_temp_path %1/fastcgi;\n"
                                        "  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                                        "  upstream norvy {\n%3  }\n"
                                        "  server {\n    listen 127.0.0.1:%2;\n    location / {\n"
                                        "      proxy_pass http://norvy;\n      proxy_set_header Host $host;\n"
                                        "      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n"
                                        "      proxy_set_header X-Forwarded-Proto $scheme;\n    }\n  }\n}\n")
                             .arg(root)
                             .arg(port)
                             .arg(servers);
    QFile file(root + "/nginx.conf");
    if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0) {
        error_ = "cannot write the nginx configuration";
        return false;
    }
    file.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(kNginx, {"-p", root, "-c", root + "/nginx.conf"});
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        if (process_.state() == QProcess::NotRunning) break;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (probe.waitForConnected(200)) {
            baseUrl_ = QStringLiteral("http://127.0.0.1:%1").arg(port);
            return true;
        }
        QThread::msleep(50);
    }
    error_ = "nginx did not start: " + QString::fromLocal8Bit(process_.readAll());
    return false;
}
