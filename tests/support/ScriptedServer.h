#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QTcpServer>

// A small HTTP server that answers each path with scripted replies, in order
// (the last one repeats), and records every request. For transport edge cases
// that the real service never produces.
class ScriptedServer : public QTcpServer {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
    };
    struct Seen {
        QString method;
        QString path;
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    ScriptedServer();
    QString baseUrl() const; // ends in /v1
    void script(const QString& path, const QList<Reply>& replies) { scripts_[path] = replies; }
    const QList<Seen>& seen() const { return seen_; }
    QList<Seen> seenAt(const QString& path) const;

private:
    void serve(QTcpSocket* socket);
    QHash<QString, QList<Reply>> scripts_;
    QList<Seen> seen_;
};
