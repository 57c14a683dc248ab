#include "ClientOperations.h"

#include "ServiceClient.h"

namespace {
QString clients(qint64 pid) {
    return QStringLiteral("/portfolios/%1/clients").arg(pid);
}
QString client(qint64 pid, qint64 cid) {
    return clients(pid) + QStringLiteral("/%1").arg(cid);
}
QUrlQuery pageQuery(int page, int limit) {
    QUrlQuery q;
    q.addQueryItem("page", QString::number(page));
    q.addQueryItem("limit", QString::number(limit));
    return q;
}
QJsonObject credit(Money amount, const QString& notes) {
    QJsonObject body{{"amount", amount.toJson()}};
    if (!notes.trimmed().isEmpty()) body.insert("notes", notes);
    return body;
}
QUrlQuery reportQuery(qint64 pid, qint64 cid) {
    QUrlQuery q;
    q.addQueryItem("client_id", QString::number(cid));
    q.addQueryItem("portfolio_id", QString::number(pid));
    return q;
}
// The dialogs' reading: only success true counts, and a refusal shows the fallback.
ServiceCallback saving(const QString& fallback, ReplyCallback done) {
    return [fallback, done = std::move(done)](const ServiceResult& result) {
        Reply r = Reply::read(result, fallback);
        if (result.ok && !r.confirmed()) {
            r.ok = false;
            r.error = fallback;
        }
        if (!result.ok && result.error.isEmpty()) r.error = fallback;
        done(r);
    };
}
} // namespace

namespace client_ops {

void getClients(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(clients(pid), query), {}, ctx,
              Reply::reader("Failed to fetch clients", std::move(done)));
}
void createClient(ServiceClient& c, qint64 pid, const QJsonObject& form, QObject* ctx, ReplyCallback done) {
    c.request(clients(pid), ServiceClient::json("POST", form), ctx,
              saving("Failed to create client. Please try again.", std::move(done)));
}
void getClient(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done) {
    c.request(client(pid, cid), {}, ctx, Reply::reader(std::move(done)));
}
void updateClient(ServiceClient& c, qint64 pid, qint64 cid, const QJsonObject& form, QObject* ctx,
                  ReplyCallback done) {
    c.request(client(pid, cid), ServiceClient::json("PATCH", form), ctx,
              saving("Failed to update client. Please try again.", std::move(done)));
}
void deleteClient(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done) {
    c.request(client(pid, cid), ServiceClient::bare("DELETE"), ctx,
              Reply::reader("Failed to delete customer", std::move(done)));
}
void getClientsOverview(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(clients(pid) + "/overview", {}, ctx, [done = std::move(done)](const ServiceResult& result) {
        Reply r = Reply::read(result, "Failed to load the overview");
        if (r.payload.value("overview").isObject()) r.payload = r.payload.value("overview").toObject();
        done(r);
    });
}
void getClientDetails(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done) {
    c.get(client(pid, cid) + "/details", ctx, Reply::reader(std::move(done)));
}
void getClientCredits(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done) {
    c.request(client(pid, cid) + "/credits", {}, ctx, Reply::reader(std::move(done)));
}
void getClientCreditHistory(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done) {
    c.request(client(pid, cid) + "/credits/history", {}, ctx, Reply::reader(std::move(done)));
}
void addClientCredits(ServiceClient& c, qint64 pid, qint64 cid, Money amount, const QString& notes,
                      QObject* ctx, ReplyCallback done) {
    c.request(client(pid, cid) + "/credits/add", ServiceClient::json("POST", credit(amount, notes)), ctx,
              Reply::reader("Failed to add credit", std::move(done)));
}
void removeClientCredits(ServiceClient& c, qint64 pid, qint64 cid, Money amount, const QString& notes,
                         QObject* ctx, ReplyCallback done) {
    c.request(client(pid, cid) + "/credits/remove", ServiceClient::json("POST", credit(amount, notes)), ctx,
              Reply::reader("Failed to remove credit", std::move(done)));
}
void listClientPaymentTransactions(ServiceClient& c, qint64 pid, qint64 cid, int page, int limit,
                                   QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(client(pid, cid) + "/payment-transactions", pageQuery(page, limit)),
              {}, ctx, Reply::reader(std::move(done)));
}
void listClientPayments(ServiceClient& c, qint64 pid, qint64 cid, int page, int limit, QObject* ctx,
                        ReplyCallback done) {
    c.request(ServiceClient::withQuery(client(pid, cid) + "/payments", pageQuery(page, limit)), {}, ctx,
              Reply::reader(std::move(done)));
}
void listClientProducts(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done) {
    c.request(client(pid, cid) + "/products", {}, ctx, Reply::reader(std::move(done)));
}
void listClientEmailNotifications(ServiceClient& c, qint64 pid, qint64 cid, int page, int limit,
                                  const QString& status, const QString& category, QObject* ctx,
                                  ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("portfolio_id", QString::number(pid));
    q.addQueryItem("page", QString::number(page));
    q.addQueryItem("limit", QString::number(limit));
    if (!status.isEmpty()) q.addQueryItem("status", QString::fromLatin1(QUrl::toPercentEncoding(status)));
    if (!category.isEmpty())
        q.addQueryItem("category", QString::fromLatin1(QUrl::toPercentEncoding(category)));
    c.request(ServiceClient::withQuery(client(pid, cid) + "/email-notifications", q), {}, ctx,
              Reply::reader(std::move(done)));
}
void getClientReportOverview(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery("/client-reports/overview", reportQuery(pid, cid)), {}, ctx,
              Reply::reader(std::move(done)));
}
void getClientReportFinancialSummary(ServiceClient& c, qint64 pid, qint64 cid, const QString& startDate,
                                     const QString& endDate, QObject* ctx, ReplyCallback done) {
    QUrlQuery q = reportQuery(pid, cid);
    if (!startDate.isEmpty()) q.addQueryItem("start_date", startDate);
    if (!endDate.isEmpty()) q.addQueryItem("end_date", endDate);
    c.request(ServiceClient::withQuery("/client-reports/financial-summary", q), {}, ctx,
              Reply::reader(std::move(done)));
}
void getClientReportTimeline(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery("/client-reports/timeline", reportQuery(pid, cid)), {}, ctx,
              Reply::reader(std::move(done)));
}
void getClientReportProjectPerformance(ServiceClient& c, qint64 pid, qint64 projectId, QObject* ctx,
                                       ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("project_id", QString::number(projectId));
    q.addQueryItem("portfolio_id", QString::number(pid));
    c.request(ServiceClient::withQuery("/client-reports/project-performance", q), {}, ctx,
              Reply::reader(std::move(done)));
}
void exportClientReport(ServiceClient& c, qint64 pid, qint64 cid, const QString& format, QObject* ctx,
                        ReplyCallback done) {
    QUrlQuery q = reportQuery(pid, cid);
    q.addQueryItem("format", QString::fromLatin1(QUrl::toPercentEncoding(format)));
    c.request(ServiceClient::withQuery("/client-reports/export", q), {}, ctx, Reply::reader(std::move(done)));
}

} // namespace client_ops
