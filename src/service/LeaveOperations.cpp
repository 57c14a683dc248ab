#include "LeaveOperations.h"

#include "ServiceClient.h"

#include <QUrl>

namespace {
QString employeeLeave(qint64 pid, const QString& key, const char* tail) {
    return QStringLiteral("/employees/%1/leave/%2?portfolio_id=%3")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(key)), QLatin1String(tail))
        .arg(pid);
}
QString range(const QString& from, const QString& to) {
    QUrlQuery q;
    if (!from.isEmpty()) q.addQueryItem("from", from);
    if (!to.isEmpty()) q.addQueryItem("to", to);
    return q.isEmpty() ? QString() : "?" + q.toString(QUrl::FullyEncoded);
}
} // namespace

namespace leave_ops {
void getEmployeeLeaveSummary(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx,
                             ReplyCallback done) {
    c.request(employeeLeave(pid, key, "summary"), {}, ctx, Reply::reader(std::move(done)));
}
void listEmployeeLeaveRequests(ServiceClient& c, qint64 pid, const QString& key, QObject* ctx,
                               ReplyCallback done) {
    c.request(employeeLeave(pid, key, "requests"), {}, ctx, Reply::reader(std::move(done)));
}
void createEmployeeLeaveRequest(ServiceClient& c, qint64 pid, const QString& key, QJsonObject body,
                                QObject* ctx, ReplyCallback done) {
    for (const auto& [from, to] :
         {std::pair{"start", "start_date"}, {"end", "end_date"}, {"type_id", "leave_type_id"}})
        if (body.contains(from) && !body.contains(to)) body.insert(to, body.take(from));
    c.request(employeeLeave(pid, key, "requests"), ServiceClient::json("POST", body), ctx,
              Reply::reader("Failed to submit leave request", std::move(done)));
}
void decideLeaveRequest(ServiceClient& c, qint64 pid, qint64 id, const QString& action, QObject* ctx,
                        ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/leave/requests/%2/%3").arg(pid).arg(id).arg(action),
              ServiceClient::bare("POST"), ctx,
              Reply::reader(QStringLiteral("Failed to %1 leave request").arg(action), std::move(done)));
}
void accrueLeave(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/leave/accrue?portfolio_id=%1").arg(pid), ServiceClient::json("POST", body),
              ctx, Reply::reader("Failed to trigger leave accrual", std::move(done)));
}
void getLeaveCalendar(ServiceClient& c, qint64 pid, const QString& from, const QString& to, QObject* ctx,
                      ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/leave/calendar").arg(pid) + range(from, to), {}, ctx,
              Reply::reader("Failed to load the leave calendar", std::move(done)));
}
void exportLeaveCalendar(ServiceClient& c, qint64 pid, const QString& from, const QString& to, QObject* ctx,
                         ReplyCallback done) {
    RequestOptions options;
    options.headers.append({QByteArray("Accept"), QByteArray("text/calendar")});
    c.authenticatedFetch(QStringLiteral("/portfolios/%1/leave/calendar/export").arg(pid) + range(from, to),
                         options, ctx, [done = std::move(done)](const ServiceResult& r) {
                             if (r.ok && r.status >= 200 && r.status < 300) {
                                 Reply file;
                                 file.ok = true;
                                 file.status = r.status;
                                 file.file = r.raw;
                                 return done(file);
                             }
                             done(Reply::read(r, "Failed to export the leave calendar"));
                         });
}
} // namespace leave_ops
