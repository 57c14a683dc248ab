#include "MailOperations.h"

#include "ServiceClient.h"

namespace {
QString settings(qint64 pid) {
    return QStringLiteral("/portfolios/%1/mail-settings").arg(pid);
}
QString message(qint64 pid, qint64 mid) {
    return QStringLiteral("/portfolios/%1/outbox/%2").arg(pid).arg(mid);
}
} // namespace

namespace mail_ops {

void getMailSettings(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(settings(pid), {}, ctx, Reply::reader(std::move(done)));
}
void saveMailSettings(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                      ReplyCallback done) {
    c.request(settings(pid), ServiceClient::json("PUT", body), ctx, Reply::reader(std::move(done)));
}
void sendTestMessage(ServiceClient& c, qint64 pid, const QString& toEmail, QObject* ctx, ReplyCallback done) {
    const QJsonObject body = toEmail.isEmpty() ? QJsonObject{} : QJsonObject{{"to_email", toEmail}};
    c.request(settings(pid) + "/test", ServiceClient::json("POST", body), ctx,
              Reply::reader(std::move(done)));
}
void getOutbox(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/outbox").arg(pid), {}, ctx, Reply::reader(std::move(done)));
}
void retryMessage(ServiceClient& c, qint64 pid, qint64 mid, QObject* ctx, ReplyCallback done) {
    c.request(message(pid, mid) + "/retry", ServiceClient::json("POST", {}), ctx,
              Reply::reader(std::move(done)));
}
void deleteMessage(ServiceClient& c, qint64 pid, qint64 mid, QObject* ctx, ReplyCallback done) {
    c.request(message(pid, mid), ServiceClient::bare("DELETE"), ctx, Reply::reader(std::move(done)));
}

} // namespace mail_ops
