#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// A member's own notifications of what happens in the business (quotes answered, payments,
// acknowledgments, …) and their choices of what arrives. Task notifications are the tasks'
// (task_ops::listTaskNotifications).
namespace notification_ops {
struct Filter {
    int page = 1;
    int limit = 20;
    QString status; // "", "read" or "unread"
    QString type;   // a kind, "" for all
};
void listNotifications(ServiceClient& c, qint64 pid, const Filter& f, QObject* ctx, ReplyCallback done);
// The member's task notifications with the same filter (`unread_only`, `read_only`, `type`).
void listTaskNotifications(ServiceClient& c, qint64 pid, const Filter& f, QObject* ctx, ReplyCallback done);
void getUnreadNotificationCount(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void markNotificationRead(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
void markAllNotificationsRead(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void getPreferences(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// kind -> "off", "program" or "program_and_email"
void savePreferences(ServiceClient& c, qint64 pid, const QJsonObject& choices, QObject* ctx,
                     ReplyCallback done);
} // namespace notification_ops
