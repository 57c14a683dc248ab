#include "LeadOperations.h"

#include "ServiceClient.h"

namespace {
const QString kLeads = "/acquisition/leads";

QString lead(qint64 id) {
    return kLeads + QStringLiteral("/%1").arg(id);
}
QUrlQuery inPortfolio(qint64 pid) {
    QUrlQuery q;
    q.addQueryItem("portfolio_id", QString::number(pid));
    return q;
}
QJsonObject withPortfolio(QJsonObject body, qint64 pid) {
    body.insert("portfolio_id", pid);
    return body;
}
} // namespace

namespace lead_ops {

void getLeads(ServiceClient& c, qint64 pid, const QUrlQuery& filters, QObject* ctx, ReplyCallback done) {
    QUrlQuery q = inPortfolio(pid);
    q.addQueryItem("limit", "100");
    for (const auto& [key, value] : filters.queryItems(QUrl::FullyDecoded))
        if (!value.isEmpty()) q.addQueryItem(key, value);
    c.request(ServiceClient::withQuery(kLeads, q), {}, ctx,
              Reply::reader("Failed to load leads", std::move(done)));
}
void getAcquisitionAnalytics(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery("/acquisition/analytics", inPortfolio(pid)), {}, ctx,
              Reply::reader("Failed to load the figures", std::move(done)));
}
void getLead(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(lead(id), inPortfolio(pid)), {}, ctx,
              Reply::reader("Failed to load the lead", std::move(done)));
}
void createLead(ServiceClient& c, qint64 pid, qint64 userId, const QJsonObject& body, QObject* ctx,
                ReplyCallback done) {
    QJsonObject b = withPortfolio(body, pid);
    b.insert("user_id", userId);
    c.request(kLeads, ServiceClient::json("POST", b), ctx,
              Reply::reader("Failed to save lead", std::move(done)));
}
void updateLead(ServiceClient& c, qint64 pid, qint64 userId, qint64 id, const QJsonObject& body, QObject* ctx,
                ReplyCallback done) {
    QJsonObject b = withPortfolio(body, pid);
    b.insert("user_id", userId);
    c.request(lead(id), ServiceClient::json("PUT", b), ctx,
              Reply::reader("Failed to save lead", std::move(done)));
}
void updateLeadStatus(ServiceClient& c, qint64 pid, qint64 userId, qint64 id, const QString& status,
                      QObject* ctx, ReplyCallback done) {
    c.request(lead(id) + "/status",
              ServiceClient::json("PATCH", {{"portfolio_id", pid}, {"user_id", userId}, {"status", status}}),
              ctx, Reply::reader("Failed to update status", std::move(done)));
}
void assignLead(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                ReplyCallback done) {
    c.request(lead(id) + "/assign", ServiceClient::json("POST", withPortfolio(body, pid)), ctx,
              Reply::reader("Failed to assign the lead", std::move(done)));
}
void convertLead(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(lead(id) + "/convert", ServiceClient::json("POST", {{"portfolio_id", pid}}), ctx,
              Reply::reader("Failed to convert the lead", std::move(done)));
}
void addLeadNote(ServiceClient& c, qint64 pid, qint64 id, const QString& note, QObject* ctx,
                 ReplyCallback done) {
    c.request(lead(id) + "/notes", ServiceClient::json("POST", {{"portfolio_id", pid}, {"note", note}}), ctx,
              Reply::reader("Failed to add the note", std::move(done)));
}
void trackLeadEngagement(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                         ReplyCallback done) {
    c.request(lead(id) + "/engagement", ServiceClient::json("POST", withPortfolio(body, pid)), ctx,
              Reply::reader("Failed to track the engagement", std::move(done)));
}
void importLeads(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ServiceCallback done) {
    c.request(kLeads + "/import", ServiceClient::json("POST", withPortfolio(body, pid)), ctx,
              std::move(done));
}
} // namespace lead_ops
