#include "CanvasOperations.h"

#include "ServiceClient.h"

#include <QUrlQuery>

namespace {
QString canvas(qint64 id) {
    return QStringLiteral("/canvas/%1").arg(id);
}
QUrlQuery inPortfolio(qint64 pid) {
    QUrlQuery q;
    q.addQueryItem("portfolio_id", QString::number(pid));
    return q;
}
QJsonObject withCaller(QJsonObject body, qint64 pid, qint64 userId) {
    body.insert("portfolio_id", pid);
    body.insert("user_id", userId);
    return body;
}
} // namespace

namespace canvas_ops {

void getCanvases(ServiceClient& c, qint64 pid, const QString& status, const QString& search, QObject* ctx,
                 ReplyCallback done) {
    QUrlQuery q = inPortfolio(pid);
    if (!status.isEmpty()) q.addQueryItem("status", status);
    if (!search.isEmpty()) q.addQueryItem("search", search);
    c.request(ServiceClient::withQuery("/canvas", q), {}, ctx,
              Reply::reader("Failed to load canvases", std::move(done)));
}
void getCanvas(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(canvas(id), inPortfolio(pid)), {}, ctx,
              Reply::reader("Canvas not found", std::move(done)));
}
void createCanvas(ServiceClient& c, qint64 pid, qint64 userId, const QJsonObject& body, QObject* ctx,
                  ReplyCallback done) {
    c.request("/canvas", ServiceClient::json("POST", withCaller(body, pid, userId)), ctx,
              Reply::reader("Failed to save canvas", std::move(done)));
}
void updateCanvas(ServiceClient& c, qint64 pid, qint64 userId, qint64 id, const QJsonObject& body,
                  QObject* ctx, ReplyCallback done) {
    c.request(canvas(id), ServiceClient::json("PUT", withCaller(body, pid, userId)), ctx,
              Reply::reader("Failed to save canvas", std::move(done)));
}
void duplicateCanvas(ServiceClient& c, qint64 pid, qint64 userId, qint64 id, const QString& name,
                     QObject* ctx, ReplyCallback done) {
    c.request(canvas(id) + "/duplicate",
              ServiceClient::json("POST", withCaller({{"name", name}, {"version", "1.0"}}, pid, userId)), ctx,
              Reply::reader("Failed to duplicate canvas", std::move(done)));
}
void deleteCanvas(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(ServiceClient::withQuery(canvas(id), inPortfolio(pid)), ServiceClient::bare("DELETE"), ctx,
              Reply::reader("Failed to delete canvas", std::move(done)));
}
void compareCanvases(ServiceClient& c, qint64 pid, const QString& ids, QObject* ctx, ReplyCallback done) {
    QUrlQuery q = inPortfolio(pid);
    q.addQueryItem("ids", ids);
    c.request(ServiceClient::withQuery("/canvas/compare", q), {}, ctx,
              Reply::reader("Failed to compare canvases", std::move(done)));
}
void exportCanvas(ServiceClient& c, qint64 pid, qint64 id, const QString& format, QObject* ctx,
                  ReplyCallback done) {
    QUrlQuery q = inPortfolio(pid);
    q.addQueryItem("format", format.isEmpty() ? QStringLiteral("json") : format);
    c.request(ServiceClient::withQuery(canvas(id) + "/export", q), {}, ctx,
              Reply::reader("Failed to export canvas", std::move(done)));
}
} // namespace canvas_ops
