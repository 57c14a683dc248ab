#include "AccountOperations.h"

#include "ServiceClient.h"

namespace {
QString accounts(qint64 pid) {
    return QStringLiteral("/portfolios/%1/bookkeeping/accounts").arg(pid);
}
} // namespace

namespace account_ops {

void getAccounts(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done) {
    c.request(accounts(pid), {}, ctx, std::move(done));
}
void createAccount(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                   ServiceCallback done) {
    c.request(accounts(pid), ServiceClient::json("POST", body), ctx, std::move(done));
}
void updateAccount(ServiceClient& c, qint64 pid, qint64 accountId, const QJsonObject& body, QObject* ctx,
                   ServiceCallback done) {
    c.request(accounts(pid) + QStringLiteral("/%1").arg(accountId), ServiceClient::json("PATCH", body), ctx,
              std::move(done));
}
void deleteAccount(ServiceClient& c, qint64 pid, qint64 accountId, QObject* ctx, ServiceCallback done) {
    RequestOptions o;
    o.method = "DELETE";
    c.request(accounts(pid) + QStringLiteral("/%1").arg(accountId), o, ctx, std::move(done));
}

} // namespace account_ops
