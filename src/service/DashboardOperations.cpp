#include "DashboardOperations.h"

#include "ServiceClient.h"

namespace dashboard_ops {

void getDashboardOverview(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("portfolio_id", QString::number(pid));
    c.request(ServiceClient::withQuery(QStringLiteral("/portfolios/%1/dashboard/overview").arg(pid), q), {},
              ctx, [done = std::move(done)](const ServiceResult& result) {
                  Reply r = Reply::read(result, "Failed to load dashboard overview");
                  if (r.payload.value("dashboard").isObject())
                      r.payload = r.payload.value("dashboard").toObject();
                  done(r);
              });
}

} // namespace dashboard_ops
