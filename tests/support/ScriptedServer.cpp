#include "ScriptedServer.h"

#include <QTcpSocket>
#include <QTimer>

ScriptedServer::ScriptedServer() {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            auto* buffer = new QByteArray;
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                Seen seen;
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                seen.method = QString::fromLatin1(first.value(0));
                seen.path = QString::fromLatin1(first.value(1));
                for (int i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon > 0)
                        seen.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                            lines[i].mid(colon + 1).trimmed());
                }
                const int length = seen.headers.value("content-length").toInt();
                if (buffer->size() < end + 4 + length) return;
                seen.body = buffer->mid(end + 4, length);
                buffer->clear();
                seen_.append(seen);
                QString path = seen.path;
                if (path.startsWith("/v1")) path = path.mid(3);
                QList<Reply>& replies = scripts_[path];
                const Reply reply = replies.isEmpty()    ? Reply{404, "", 0}
                                    : replies.size() > 1 ? replies.takeFirst()
                                                         : replies.first();
                auto answer = [socket, reply] {
                    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
                    out += "Content-Type: application/json\r\nConnection: close\r\n";
                    out +=
                        "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
                    socket->write(out);
                    socket->disconnectFromHost();
                };
                if (reply.delayMs > 0)
                    QTimer::singleShot(reply.delayMs, socket, answer);
                else
                    answer();
            });
            connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                delete buffer;
                socket->deleteLater();
            });
        }
    });
}

QString ScriptedServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(serverPort());
}

QList<ScriptedServer::Seen> ScriptedServer::seenAt(const QString& path) const {
    QList<Seen> out;
    for (const Seen& s : seen_)
        if (s.path == "/v1" + path) out.append(s);
    return out;
}
