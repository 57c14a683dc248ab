#include "PaymentOperations.h"

#include "ServiceClient.h"

#include <QUrl>

namespace {
QString gateways(qint64 pid) {
    return QStringLiteral("/portfolios/%1/payment-gateways").arg(pid);
}
QString invoice(qint64 pid, qint64 iid) {
    return QStringLiteral("/portfolios/%1/invoices/%2").arg(pid).arg(iid);
}
QString tokenQuery(const QString& token) {
    return "?token=" + QString::fromLatin1(QUrl::toPercentEncoding(token));
}
} // namespace

namespace payment_ops {

void getPaymentGateways(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(gateways(pid), {}, ctx, Reply::reader(std::move(done)));
}
void createPaymentGateway(ServiceClient& c, qint64 pid, const QJsonObject& gateway, QObject* ctx,
                          ReplyCallback done) {
    c.request(gateways(pid), ServiceClient::json("POST", gateway), ctx, Reply::reader(std::move(done)));
}
void updatePaymentGateway(ServiceClient& c, qint64 pid, qint64 gid, const QJsonObject& changes, QObject* ctx,
                          ReplyCallback done) {
    c.request(gateways(pid) + QStringLiteral("/%1").arg(gid), ServiceClient::json("POST", changes), ctx,
              Reply::reader(std::move(done)));
}
void deletePaymentGateway(ServiceClient& c, qint64 pid, qint64 gid, QObject* ctx, ReplyCallback done) {
    c.request(gateways(pid) + QStringLiteral("/%1").arg(gid), ServiceClient::bare("DELETE"), ctx,
              Reply::reader(std::move(done)));
}
void getInvoicePaymentGateways(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ReplyCallback done) {
    c.request(invoice(pid, iid) + "/payment-gateways", {}, ctx, Reply::reader(std::move(done)));
}
void getPaymentGatewaySettings(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/settings/payment-gateways").arg(pid), {}, ctx,
              Reply::reader("Failed to load payment settings", std::move(done)));
}
void updatePaymentGatewaySettings(ServiceClient& c, qint64 pid, const QJsonObject& settings, QObject* ctx,
                                  ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/settings/payment-gateways").arg(pid),
              ServiceClient::json("PUT", settings), ctx,
              Reply::reader("Failed to save payment settings", std::move(done)));
}
void getPaymentNotices(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/payment-notices").arg(pid) +
                  (iid ? QStringLiteral("?invoice_id=%1").arg(iid) : QString()),
              {}, ctx, Reply::reader("Failed to load payment notices", std::move(done)));
}
void createInvoicePaymentSession(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& ask,
                                 QObject* ctx, ReplyCallback done) {
    c.request(invoice(pid, iid) + "/payment-session", ServiceClient::json("POST", ask), ctx,
              Reply::reader(std::move(done)));
}
void getPublicInvoiceDetails(ServiceClient& c, const QString& token, QObject* ctx, ReplyCallback done) {
    c.request("/public/invoices/details" + tokenQuery(token), {}, ctx,
              Reply::reader("Failed to fetch public invoice details", std::move(done)));
}
void createPublicPaymentSession(ServiceClient& c, const QString& token, const QJsonObject& ask, QObject* ctx,
                                ReplyCallback done) {
    c.request("/public/invoices/payment-session" + tokenQuery(token), ServiceClient::json("POST", ask), ctx,
              Reply::reader(std::move(done)));
}

} // namespace payment_ops
