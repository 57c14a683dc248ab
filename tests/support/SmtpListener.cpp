#include "SmtpListener.h"

#include "ServerFixture.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

SmtpListener::SmtpListener() {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* s = nextPendingConnection();
        auto data = std::make_shared<QByteArray>();
        auto inData = std::make_shared<bool>(false);
        s->write("220 listener ESMTP\r\n");
        connect(s, &QTcpSocket::readyRead, s, [this, s, data, inData] {
            while (s->canReadLine()) {
                QByteArray line = s->readLine();
                if (*inData) {
                    if (line == ".\r\n") {
                        *inData = false;
                        messages << QString::fromUtf8(*data);
                        data->clear();
                        s->write("250 queued\r\n");
                    } else {
                        if (line.startsWith("..")) line.remove(0, 1);
                        *data += line;
                    }
                    continue;
                }
                const QByteArray verb = line.left(4).toUpper();
                if (verb == "EHLO")
                    s->write("250-listener\r\n250 8BITMIME\r\n");
                else if (verb == "RCPT")
                    s->write(refuseRecipients ? "550 no such user\r\n" : "250 ok\r\n");
                else if (verb == "DATA") {
                    *inData = true;
                    s->write("354 go on\r\n");
                } else if (verb == "QUIT") {
                    s->write("221 bye\r\n");
                    s->disconnectFromHost();
                } else
                    s->write("250 ok\r\n");
            }
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    });
}

void SmtpListener::configure(ServerFixture& server) const {
    server.setEnv("NORVY_SMTP_HOST", "127.0.0.1");
    server.setEnv("NORVY_SMTP_PORT", QString::number(serverPort()));
    server.setEnv("NORVY_SMTP_SECURITY", "none");
    server.setEnv("NORVY_SMTP_FROM", "no-reply@norvy.test");
}

namespace {
// Headers and content of one entity, split at the first empty line.
SmtpListener::Part readEntity(const QString& entity) {
    const qsizetype split = entity.indexOf("\r\n\r\n");
    const QString head = entity.left(split);
    const QString body = split < 0 ? QString() : entity.mid(split + 4);
    auto header = [&](const QString& name) {
        const QRegularExpression re("^" + name + ":\\s*(.*)$", QRegularExpression::CaseInsensitiveOption |
                                                                   QRegularExpression::MultilineOption);
        return re.match(head).captured(1).trimmed();
    };
    SmtpListener::Part part;
    part.contentType = header("Content-Type");
    const QString disposition = header("Content-Disposition");
    if (const auto plain = QRegularExpression("filename=\"([^\"]*)\"").match(disposition); plain.hasMatch())
        part.fileName = plain.captured(1);
    else if (const auto coded = QRegularExpression("filename\\*=UTF-8''(\\S+)").match(disposition);
             coded.hasMatch())
        part.fileName = QUrl::fromPercentEncoding(coded.captured(1).toLatin1());
    part.content = header("Content-Transfer-Encoding").compare("base64", Qt::CaseInsensitive) == 0
                       ? QByteArray::fromBase64(body.toLatin1())
                       : body.toUtf8();
    return part;
}
} // namespace

QList<SmtpListener::Part> SmtpListener::parts(const QString& message) {
    const QString boundary = QRegularExpression("boundary=\"([^\"]+)\"").match(message).captured(1);
    if (boundary.isEmpty()) return {readEntity(message.mid(message.indexOf("Content-Type:")))};
    QList<Part> found;
    const QStringList pieces = message.split("--" + boundary);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        QString piece = pieces[i];
        if (piece.startsWith("--")) break; // the closing boundary
        if (piece.startsWith("\r\n")) piece.remove(0, 2);
        found << readEntity(piece);
    }
    return found;
}
