#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>

// Outgoing e-mail. Messages are kept sealed (they carry one-time links) and go
// out through SMTP when a relay is configured; otherwise they wait here, and
// the server's owner reads them with `norvy-server --outbox`.
namespace outbox {
void put(const QString& to, const QString& subject, const QString& body);
// Every message, opened, newest last: id, to, subject, body, created_at, sent_at.
QJsonArray read();
// One message, opened.
QJsonObject open(qint64 id);
// Called after each put, so a configured sender goes at once.
void setWaker(std::function<void()> wake);
} // namespace outbox
