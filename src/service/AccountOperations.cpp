#include "AccountOperations.h"

#include "ServiceClient.h"

namespace {
QString accounts(qint64 pid) {
    return QStringLiteral("/portfolios/%1/bookkeeping/accounts").arg(pid);
}
} // namespace

namespace account_ops {

void getAccounts(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(accounts(pid), {}, ctx, Reply::reader(std::move(done)));
}
void createAccount(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(accounts(pid), ServiceClient::json("POST", body), ctx, Reply::reader(std::move(done)));
}
void updateAccount(ServiceClient& c, qint64 pid, qint64 accountId, const QJsonObject& body, QObject* ctx,
                   ReplyCallback done) {
    c.request(accounts(pid) + QStringLiteral("/%1").arg(accountId), ServiceClient::json("PATCH", body), ctx,
              Reply::reader(std::move(done)));
}
void deleteAccount(ServiceClient& c, qint64 pid, qint64 accountId, QObject* ctx, ReplyCallback done) {
    RequestOptions o;
    o.method = "DELETE";
    c.request(accounts(pid) + QStringLiteral("/%1").arg(accountId), o, ctx, Reply::reader(std::move(done)));
}
void getLedger(ServiceClient& c, qint64 pid, qint64 accountId, const QString& from, const QString& to,
               QObject* ctx, ReplyCallback done) {
    c.request(accounts(pid) +
                  QStringLiteral("/%1/ledger?start_date=%2&end_date=%3").arg(accountId).arg(from, to),
              {}, ctx, Reply::reader(std::move(done)));
}

} // namespace account_ops
