#include "FinancialOverviewOperations.h"

#include "ServiceClient.h"

namespace financial_overview_ops {
namespace {
QString yearPath(qint64 pid, qint64 id) {
    return QStringLiteral("/bookkeeping/financial-years/%1?portfolio_id=%2").arg(id).arg(pid);
}
} // namespace

void getFinancialOverview(ServiceClient& c, qint64 pid, int year, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/bookkeeping/financial-overview?year=%1&portfolio_id=%2").arg(year).arg(pid),
              {}, ctx, Reply::reader(std::move(done)));
}

void getFinancialPeriodAvailability(ServiceClient& c, qint64 pid, int year, QObject* ctx,
                                    ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/bookkeeping/financial-periods/availability?year=%2")
                  .arg(pid)
                  .arg(year),
              {}, ctx, Reply::reader(std::move(done)));
}

void upsertFinancialPeriod(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done) {
    if (id)
        c.request(yearPath(pid, id), ServiceClient::json("PATCH", body), ctx, Reply::reader(std::move(done)));
    else
        c.request(QStringLiteral("/portfolios/%1/bookkeeping/financial-periods").arg(pid),
                  ServiceClient::json("POST", body), ctx, Reply::reader(std::move(done)));
}

void saveFinancialCycle(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                        ReplyCallback done) {
    if (id) {
        c.request(yearPath(pid, id), ServiceClient::json("PATCH", body), ctx, Reply::reader(std::move(done)));
        return;
    }
    QJsonObject withPortfolio = body;
    withPortfolio.insert("portfolio_id", pid);
    c.request("/bookkeeping/financial-periods", ServiceClient::json("POST", withPortfolio), ctx,
              Reply::reader(std::move(done)));
}

} // namespace financial_overview_ops
