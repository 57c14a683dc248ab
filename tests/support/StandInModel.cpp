#include "StandInModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

StandInModel::StandInModel() {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            auto* buffer = new QByteArray;
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                Seen seen;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                for (int i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon > 0)
                        seen.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                            lines[i].mid(colon + 1).trimmed());
                }
                const int length = seen.headers.value("content-length").toInt();
                if (buffer->size() < end + 4 + length) return;
                seen.body = QJsonDocument::fromJson(buffer->mid(end + 4, length)).object();
                buffer->clear();
                seen_.append(seen);
                respond(socket, seen);
            });
            connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                delete buffer;
                socket->deleteLater();
            });
        }
    });
}

QString StandInModel::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(serverPort());
}

void StandInModel::answerWith(const QString& text, const QString& model, int totalTokens) {
    mode_ = Mode::Answer;
    text_ = text;
    model_ = model;
    tokens_ = totalTokens;
}

void StandInModel::refuseWith(int status, const QString& message) {
    mode_ = Mode::Refuse;
    status_ = status;
    refusal_ = message;
}

void StandInModel::respond(QTcpSocket* socket, const Seen& request) {
    if (mode_ == Mode::Hang) return;
    QByteArray body;
    QByteArray type = "application/json";
    int status = 200;
    if (mode_ == Mode::Refuse) {
        status = status_;
        body = QJsonDocument(
                   QJsonObject{{"error", QJsonObject{{"message", refusal_}, {"type", "invalid_request"}}}})
                   .toJson(QJsonDocument::Compact);
    } else if (request.body.value("stream").toBool()) {
        // The answer in pieces of a few characters, as a model streams it.
        type = "text/event-stream";
        for (qsizetype at = 0; at < text_.size(); at += 4) {
            const QJsonObject chunk{
                {"model", model_},
                {"choices", QJsonArray{QJsonObject{{"delta", QJsonObject{{"content", text_.mid(at, 4)}}}}}}};
            body += "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
        }
        body += "data: " +
                QJsonDocument(QJsonObject{{"model", model_},
                                          {"choices", QJsonArray{}},
                                          {"usage", QJsonObject{{"total_tokens", tokens_}}}})
                    .toJson(QJsonDocument::Compact) +
                "\n\ndata: [DONE]\n\n";
    } else {
        body =
            QJsonDocument(QJsonObject{{"model", model_},
                                      {"choices",
                                       QJsonArray{QJsonObject{{"message", QJsonObject{{"role", "assistant"},
                                                                                      {"content", text_}}}}}},
                                      {"usage", QJsonObject{{"total_tokens", tokens_}}}})
                .toJson(QJsonDocument::Compact);
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Stand-in\r\nContent-Type: " + type +
                     "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\n\r\n";
    socket->write(out + body);
    socket->disconnectFromHost();
}
