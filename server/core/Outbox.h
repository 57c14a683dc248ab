#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

// Outgoing e-mail. Messages are kept sealed (they carry one-time links and business
// documents) and go out through SMTP when a relay is configured; otherwise they wait
// here, and the server's owner reads them with `norvy-server --outbox`.
namespace outbox {
struct Attachment {
    QString fileName;
    QString contentType;
    QByteArray content;
};

void put(const QString& to, const QString& subject, const QString& body,
         const QList<Attachment>& attachments = {});
// Every message, opened, newest last: id, to, subject, body, created_at, sent_at, and
// attachments as [{file_name, content_type, size}].
QJsonArray read();
// One message, opened (to, subject, body).
QJsonObject open(qint64 id);
// The files sent with one message, opened.
QList<Attachment> attachments(qint64 id);
// Called after each put, so a configured sender goes at once.
void setWaker(std::function<void()> wake);
} // namespace outbox
