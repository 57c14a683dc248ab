#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

// Outgoing e-mail. Messages are kept sealed (they carry one-time links and business
// documents) and go out through SMTP when a relay is set up (the portfolio's own mail
// settings, else the server's); otherwise they wait here, listed on the portfolio's
// outbox screen and printed by `norvy-server --outbox`.
namespace outbox {
struct Attachment {
    QString fileName;
    QString contentType;
    QByteArray content;
};

// What happened to one message when it was put in: sent at once, queued because no mail
// server is set up, or refused by the mail server (then it waits for a retry).
struct Delivery {
    enum class State {
        Sent,
        Queued,
        Refused,
        Waiting
    }; // Waiting: put in inside a transaction, sent after it
    State state = State::Queued;
    QString refusal; // the mail server's answer when refused
    qint64 messageId = 0;
    bool sent() const { return state == State::Sent; }
    // "Sent to a@b.co.za.", "Queued: no mail server is set up — Set up e-mail", or the refusal.
    QString text(const QString& to) const;
    // {status: sent|queued|refused, message, message_id}, for the program to show and act on.
    QJsonObject json(const QString& to) const;
};

// portfolioId 0 for the service's own messages (password reset), sent with the server's settings.
Delivery put(qint64 portfolioId, const QString& to, const QString& subject, const QString& body,
             const QList<Attachment>& attachments = {});
// Every message, opened, newest last: id, portfolio_id, to, subject, body, created_at, sent_at,
// and attachments as [{file_name, content_type, size}].
QJsonArray read();
// One message, opened (to, subject, body, portfolio_id).
QJsonObject open(qint64 id);
// The files sent with one message, opened.
QList<Attachment> attachments(qint64 id);
// Gives a message that gave up or was refused a fresh start and tries it now.
Delivery retry(qint64 messageId, qint64 portfolioId);
// Tells the sender to look again (a relay was set up).
void wake();
// The sender: sendNow tries a message just put in and answers what happened (without one,
// messages are queued); wake asks it to look at what waits. Set once at start by the service.
void setSender(std::function<Delivery(qint64 messageId, qint64 portfolioId)> sendNow,
               std::function<void()> wake);
} // namespace outbox
