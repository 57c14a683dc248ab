#include "VariablePayOperations.h"

#include "ServiceClient.h"

#include <QUrl>

namespace {
QString entries(qint64 pid, const QString& kind, const QString& key, const QString& tail = {}) {
    return QStringLiteral("/portfolios/%1/employees/%2/%3%4")
        .arg(pid)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(key)), kind, tail);
}
} // namespace

namespace variable_pay_ops {
void listEntries(ServiceClient& c, qint64 pid, const QString& kind, const QString& key,
                 const QUrlQuery& query, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(entries(pid, kind, key), query), {}, ctx,
              Reply::reader(std::move(done)));
}
void entrySummary(ServiceClient& c, qint64 pid, const QString& kind, const QString& key,
                  const QUrlQuery& query, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(entries(pid, kind, key, "/summary"), query), {}, ctx,
              Reply::reader(std::move(done)));
}
void createEntry(ServiceClient& c, qint64 pid, const QString& kind, const QString& key,
                 const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(entries(pid, kind, key), ServiceClient::json("POST", body), ctx,
              Reply::reader(std::move(done)));
}
void updateEntry(ServiceClient& c, qint64 pid, const QString& kind, const QString& key, qint64 id,
                 QJsonObject body, QObject* ctx, ReplyCallback done) {
    if (kind == "commissions" && body.contains("status")) {
        const QString status = body.take("status").toString();
        if (!body.contains("approved")) body.insert("approved", status == "approved");
    }
    c.request(entries(pid, kind, key, QStringLiteral("/%1").arg(id)), ServiceClient::json("PATCH", body), ctx,
              Reply::reader(std::move(done)));
}
void approveEntry(ServiceClient& c, qint64 pid, const QString& kind, const QString& key, qint64 id,
                  bool approved, QObject* ctx, ReplyCallback done) {
    c.request(entries(pid, kind, key, QStringLiteral("/%1/approve").arg(id)),
              ServiceClient::json("POST", {{"approved", approved ? 1 : 0}}), ctx,
              Reply::reader(std::move(done)));
}
void deleteEntry(ServiceClient& c, qint64 pid, const QString& kind, const QString& key, qint64 id,
                 QObject* ctx, ReplyCallback done) {
    c.request(entries(pid, kind, key, QStringLiteral("/%1").arg(id)), ServiceClient::bare("DELETE"), ctx,
              Reply::reader(std::move(done)));
}
} // namespace variable_pay_ops
