#include "NotificationOperations.h"

#include "ServiceClient.h"

#include <QUrlQuery>

namespace {
QString base(qint64 pid) {
    return QStringLiteral("/portfolios/%1/notifications").arg(pid);
}
} // namespace

namespace notification_ops {
void listNotifications(ServiceClient& c, qint64 pid, const Filter& f, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("page", QString::number(f.page));
    q.addQueryItem("limit", QString::number(f.limit));
    if (!f.status.isEmpty()) q.addQueryItem("status", f.status);
    if (!f.type.isEmpty()) q.addQueryItem("type", f.type);
    c.request(ServiceClient::withQuery(base(pid), q), {}, ctx,
              Reply::reader("Failed to load notifications", std::move(done)));
}
void listTaskNotifications(ServiceClient& c, qint64 pid, const Filter& f, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("page", QString::number(f.page));
    q.addQueryItem("limit", QString::number(f.limit));
    if (f.status == "unread") q.addQueryItem("unread_only", "true");
    if (f.status == "read") q.addQueryItem("read_only", "true");
    if (!f.type.isEmpty()) q.addQueryItem("type", f.type);
    c.request(ServiceClient::withQuery(QStringLiteral("/portfolios/%1/tasks/notifications").arg(pid), q), {},
              ctx, Reply::reader("Failed to load notifications", std::move(done)));
}
void getUnreadNotificationCount(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/unread-count", {}, ctx, Reply::reader(std::move(done)));
}
void markNotificationRead(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + QStringLiteral("/%1/mark-read").arg(id), ServiceClient::json("POST", {}), ctx,
              Reply::reader("Failed to mark notifications read", std::move(done)));
}
void markAllNotificationsRead(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/mark-all-read", ServiceClient::json("POST", {}), ctx,
              Reply::reader("Failed to mark notifications read", std::move(done)));
}
void getPreferences(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/preferences", {}, ctx,
              Reply::reader("Failed to load your choices", std::move(done)));
}
void savePreferences(ServiceClient& c, qint64 pid, const QJsonObject& choices, QObject* ctx,
                     ReplyCallback done) {
    c.request(base(pid) + "/preferences", ServiceClient::json("PUT", choices), ctx,
              Reply::reader("Failed to save your choices", std::move(done)));
}
} // namespace notification_ops
