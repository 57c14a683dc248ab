#include "ProjectOperations.h"

#include "ServiceClient.h"

#include <QUrlQuery>

namespace {
QString projects(qint64 pid) {
    return QStringLiteral("/portfolios/%1/projects").arg(pid);
}
QString project(qint64 pid, qint64 id) {
    return projects(pid) + QStringLiteral("/%1").arg(id);
}
QString report(qint64 pid, qint64 id, const QString& what) {
    QUrlQuery q;
    q.addQueryItem("portfolio_id", QString::number(pid));
    return ServiceClient::withQuery(QStringLiteral("/projects/%1/%2").arg(id).arg(what), q);
}
ServiceCallback reading(const QString& fallback, ReplyCallback done) {
    return Reply::reader(fallback, std::move(done));
}
// Only success true counts as done.
ServiceCallback saving(const QString& fallback, ReplyCallback done) {
    return [fallback, done = std::move(done)](const ServiceResult& result) {
        Reply r = Reply::read(result, fallback);
        if (result.ok && !r.raw.value("success").toBool()) {
            r.ok = false;
            r.error = fallback;
        }
        if (r.error.isEmpty() && !r.ok) r.error = fallback;
        done(r);
    };
}
} // namespace

namespace project_ops {

void getProjects(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(projects(pid), {}, ctx, reading("Failed to fetch projects", std::move(done)));
}
void createProject(ServiceClient& c, qint64 pid, const QJsonObject& form, QObject* ctx, ReplyCallback done) {
    c.request(projects(pid), ServiceClient::json("POST", form), ctx,
              saving("Failed to create project", std::move(done)));
}
void getProject(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(project(pid, id), {}, ctx, [done = std::move(done)](const ServiceResult& result) {
        Reply r = Reply::read(result, "Failed to load project");
        if (r && !r.payload.value("project").isObject()) {
            r.ok = false;
            r.error = "Project data missing in response";
        }
        if (r) r.payload = r.payload.value("project").toObject();
        done(r);
    });
}
void updateProject(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& form, QObject* ctx,
                   ReplyCallback done, const QString& fallback) {
    c.request(project(pid, id), ServiceClient::json("PATCH", form), ctx, saving(fallback, std::move(done)));
}
void deleteProject(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(project(pid, id), ServiceClient::bare("DELETE"), ctx,
              reading("Failed to delete project", std::move(done)));
}
void getProjectClientReport(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(report(pid, id, "client-report"), {}, ctx,
              reading("Failed to load project report", std::move(done)));
}
void sendProjectReport(ServiceClient& c, qint64 pid, qint64 id, const QString& email, bool includePdf,
                       QObject* ctx, ReplyCallback done) {
    c.request(report(pid, id, "send-report"),
              ServiceClient::json("POST", {{"email", email}, {"include_pdf", includePdf}}), ctx,
              reading("Failed to send report", std::move(done)));
}
void downloadProjectReport(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(report(pid, id, "download-report"), {}, ctx,
              reading("Failed to download report", std::move(done)));
}
void getProjectPerformanceReport(ServiceClient& c, qint64 pid, const QString& from, const QString& to,
                                 QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("portfolio_id", QString::number(pid));
    if (!from.isEmpty()) q.addQueryItem("from", from);
    if (!to.isEmpty()) q.addQueryItem("to", to);
    c.request(ServiceClient::withQuery("/projects/performance-report", q), {}, ctx,
              reading("Failed to load project performance report", std::move(done)));
}
void invoiceUnbilledTime(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(project(pid, id) + "/invoice-unbilled", ServiceClient::json("POST", {}), ctx,
              reading("Failed to invoice unbilled time", std::move(done)));
}
void getEmployees(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/employees").arg(pid), {}, ctx,
              reading("Failed to fetch employees", std::move(done)));
}
void createCalendarEvent(ServiceClient& c, const QJsonObject& event, QObject* ctx, ReplyCallback done) {
    c.request("/calendar/events", ServiceClient::json("POST", event), ctx,
              reading("Failed to create event", std::move(done)));
}

} // namespace project_ops
