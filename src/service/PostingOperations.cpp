#include "PostingOperations.h"

#include "ServiceClient.h"

namespace {
QString posting(qint64 pid, const QString& rest = {}) {
    return QStringLiteral("/portfolios/%1/bookkeeping/posting%2").arg(pid).arg(rest);
}
} // namespace

namespace posting_ops {
void getSetting(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(posting(pid), {}, ctx, Reply::reader(std::move(done)));
}
void previewHistory(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(posting(pid, "/preview"), {}, ctx, Reply::reader(std::move(done)));
}
void matchStatement(ServiceClient& c, qint64 pid, const QJsonArray& lines, QObject* ctx, ReplyCallback done) {
    c.request(posting(pid, "/statement-matches"), ServiceClient::json("POST", {{"lines", lines}}), ctx,
              Reply::reader(std::move(done)));
}
void changeSetting(ServiceClient& c, qint64 pid, bool enabled, QObject* ctx, ReplyCallback done) {
    c.request(posting(pid), ServiceClient::json("PUT", {{"enabled", enabled}, {"confirm", enabled}}), ctx,
              Reply::reader(std::move(done)));
}
} // namespace posting_ops
