#pragma once
#include <QJsonArray>
#include <QString>

// Outgoing e-mail. Messages are kept sealed (they carry one-time links) and go
// out through SMTP when a relay is configured; otherwise they wait here, and
// the server's owner reads them with `norvy-server --outbox`.
namespace outbox {
void put(const QString& to, const QString& subject, const QString& body);
// Every message, opened, newest last: id, to, subject, body, created_at, sent_at.
QJsonArray read();
} // namespace outbox
