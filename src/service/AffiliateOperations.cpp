#include "AffiliateOperations.h"

#include "ServiceClient.h"

#include <QUrl>
#include <QUrlQuery>

namespace affiliate_ops {

void logAffiliateClick(ServiceClient& c, const QString& code, QObject* ctx, ReplyCallback done) {
    c.request("/aff/" + QString::fromLatin1(QUrl::toPercentEncoding(code)), {}, ctx,
              Reply::reader(std::move(done)));
}
void getAffiliateStats(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/affiliates/stats", {}, ctx, Reply::reader("Failed to load stats", std::move(done)));
}
void listAffiliateLinks(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/affiliates/links", {}, ctx, Reply::reader("Failed to load links", std::move(done)));
}
void createAffiliateLink(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/affiliates/links", ServiceClient::json("POST", {}), ctx,
              Reply::reader("Failed to generate link", std::move(done)));
}
void getAffiliateBalance(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/affiliates/balance", {}, ctx, Reply::reader("Failed to load balance", std::move(done)));
}
void listAffiliateEarnings(ServiceClient& c, int limit, int offset, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("limit", QString::number(limit));
    q.addQueryItem("offset", QString::number(offset));
    c.request(ServiceClient::withQuery("/affiliates/earnings", q), {}, ctx,
              Reply::reader("Failed to load earnings", std::move(done)));
}
void requestAffiliatePayout(ServiceClient& c, qint64 amountCents, const QString& method,
                            const QString& destination, QObject* ctx, ReplyCallback done) {
    QJsonObject body{{"amount_cents", amountCents}, {"method", method}};
    if (!destination.isEmpty()) body.insert("destination", destination);
    c.request("/affiliates/payouts/request", ServiceClient::json("POST", body), ctx,
              Reply::reader("Failed to request payout", std::move(done)));
}
void listAffiliatePayouts(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/affiliates/payouts", {}, ctx, Reply::reader("Failed to load payouts", std::move(done)));
}

} // namespace affiliate_ops
