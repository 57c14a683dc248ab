#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// A portfolio's mail server and its outbox. Each hands over the reply read once.
namespace mail_ops {
void getMailSettings(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// {host, port, security, username, password (empty keeps the stored one), sender_name, sender_address}
void saveMailSettings(ServiceClient& c, qint64 pid, const QJsonObject& settings, QObject* ctx,
                      ReplyCallback done);
// To the signed-in user unless to_email names another address.
void sendTestMessage(ServiceClient& c, qint64 pid, const QString& toEmail, QObject* ctx, ReplyCallback done);
void getOutbox(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void retryMessage(ServiceClient& c, qint64 pid, qint64 messageId, QObject* ctx, ReplyCallback done);
void deleteMessage(ServiceClient& c, qint64 pid, qint64 messageId, QObject* ctx, ReplyCallback done);
} // namespace mail_ops
