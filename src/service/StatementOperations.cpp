#include "StatementOperations.h"

#include "ServiceClient.h"

namespace {
QString statement(qint64 pid, const QString& name) {
    return QStringLiteral("/portfolios/%1/bookkeeping/%2").arg(pid).arg(name);
}
} // namespace

namespace statement_ops {

void getBalanceSheet(ServiceClient& c, qint64 pid, const QString& asOfDate, QObject* ctx,
                     ReplyCallback done) {
    c.request(statement(pid, "balance-sheet?as_of_date=" + asOfDate), {}, ctx,
              Reply::reader(std::move(done)));
}
void getProfitLoss(ServiceClient& c, qint64 pid, const QString& startDate, const QString& endDate,
                   QObject* ctx, ReplyCallback done) {
    const QString query = startDate.isEmpty() || endDate.isEmpty()
                              ? QString()
                              : "?start_date=" + startDate + "&end_date=" + endDate;
    c.request(statement(pid, "profit-loss") + query, {}, ctx, Reply::reader(std::move(done)));
}
void getTrialBalance(ServiceClient& c, qint64 pid, const QString& asOfDate, QObject* ctx,
                     ReplyCallback done) {
    c.request(statement(pid, "trial-balance?as_of_date=" + asOfDate), {}, ctx,
              Reply::reader(std::move(done)));
}

void emailStatement(ServiceClient& c, qint64 pid, const QString& name, const QJsonObject& body, QObject* ctx,
                    ReplyCallback done) {
    c.request(statement(pid, name + "/email?portfolio_id=" + QString::number(pid)),
              ServiceClient::json("POST", body), ctx, Reply::reader(std::move(done)));
}

} // namespace statement_ops
