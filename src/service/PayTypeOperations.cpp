#include "PayTypeOperations.h"

#include "ServiceClient.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
QString types(qint64 pid, const QString& family) {
    return QStringLiteral("/portfolios/%1/%2/types").arg(pid).arg(family);
}
QString lines(qint64 pid, const QString& key, const QString& family) {
    return QStringLiteral("/portfolios/%1/employees/%2/%3")
        .arg(pid)
        .arg(QString::fromUtf8(QUrl::toPercentEncoding(key)), family);
}
// Leave types name their portfolio in the query.
QString leave(qint64 pid, qint64 id = 0) {
    return (id ? QStringLiteral("/leave/types/%1").arg(id) : QStringLiteral("/leave/types")) +
           QStringLiteral("?portfolio_id=%1").arg(pid);
}
QString word(const QString& family) {
    return family == "deductions"   ? "deduction type"
           : family == "allowances" ? "allowance type"
                                    : "employer contribution type";
}
void call(ServiceClient& c, const QString& path, const RequestOptions& o, QObject* ctx,
          const QString& fallback, ReplyCallback done) {
    c.request(path, o, ctx, Reply::reader(fallback, std::move(done)));
}
} // namespace

namespace pay_type_ops {

void listTypes(ServiceClient& c, qint64 pid, const QString& family, int page, int limit,
               const QString& search, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("page", QString::number(page));
    q.addQueryItem("limit", QString::number(limit));
    if (!search.isEmpty()) q.addQueryItem("search", QString::fromUtf8(QUrl::toPercentEncoding(search)));
    call(c, ServiceClient::withQuery(types(pid, family), q), {}, ctx, "Failed to load " + word(family) + "s",
         std::move(done));
}
void createType(ServiceClient& c, qint64 pid, const QString& family, const QJsonObject& body, QObject* ctx,
                ReplyCallback done) {
    call(c, types(pid, family), ServiceClient::json("POST", body), ctx, "Failed to create " + word(family),
         std::move(done));
}
void updateType(ServiceClient& c, qint64 pid, const QString& family, qint64 id, const QJsonObject& body,
                QObject* ctx, ReplyCallback done) {
    call(c, types(pid, family) + QStringLiteral("/%1").arg(id), ServiceClient::json("PATCH", body), ctx,
         "Failed to update " + word(family), std::move(done));
}
void deleteType(ServiceClient& c, qint64 pid, const QString& family, qint64 id, QObject* ctx,
                ReplyCallback done) {
    call(c, types(pid, family) + QStringLiteral("/%1").arg(id), ServiceClient::bare("DELETE"), ctx,
         "Failed to delete " + word(family), std::move(done));
}

void listLeaveTypes(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    call(c, leave(pid), {}, ctx, "Failed to load leave types", std::move(done));
}
void createLeaveType(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                     ReplyCallback done) {
    call(c, leave(pid), ServiceClient::json("POST", body), ctx, "Failed to create leave type",
         std::move(done));
}
void updateLeaveType(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                     ReplyCallback done) {
    call(c, leave(pid, id), ServiceClient::json("PATCH", body), ctx, "Failed to update leave type",
         std::move(done));
}
void deleteLeaveType(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done) {
    call(c, leave(pid, id), ServiceClient::bare("DELETE"), ctx, "Failed to delete leave type",
         std::move(done));
}

void listEmployeeLines(ServiceClient& c, qint64 pid, const QString& key, const QString& family, QObject* ctx,
                       ReplyCallback done) {
    call(c, lines(pid, key, family), {}, ctx,
         family == "deductions" ? "Failed to load deductions" : "Failed to load allowances", std::move(done));
}
void saveEmployeeLine(ServiceClient& c, qint64 pid, const QString& key, const QString& family,
                      const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    call(c, lines(pid, key, family), ServiceClient::json("POST", body), ctx,
         family == "deductions" ? "Failed to save deduction" : "Failed to save allowance", std::move(done));
}
void replaceEmployeeLines(ServiceClient& c, qint64 pid, const QString& key, const QString& family,
                          const QJsonArray& items, QObject* ctx, ReplyCallback done) {
    call(c, lines(pid, key, family), ServiceClient::json("PATCH", {{"items", items}}), ctx,
         family == "deductions" ? "Failed to save deduction" : "Failed to save allowance", std::move(done));
}
void deleteEmployeeLine(ServiceClient& c, qint64 pid, const QString& key, const QString& family,
                        qint64 typeId, QObject* ctx, ReplyCallback done) {
    call(c, lines(pid, key, family) + QStringLiteral("/%1").arg(typeId), ServiceClient::bare("DELETE"), ctx,
         family == "deductions" ? "Failed to remove deduction" : "Failed to remove allowance",
         std::move(done));
}
void getEmployeeEmployerContributions(ServiceClient& c, qint64 pid, qint64 employeeId, QObject* ctx,
                                      ReplyCallback done) {
    call(c, QStringLiteral("/portfolios/%1/employer-contributions/employee/%2").arg(pid).arg(employeeId), {},
         ctx, "Failed to load employee contributions", std::move(done));
}
void assignEmployerContributionType(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                                    ReplyCallback done) {
    call(c, QStringLiteral("/portfolios/%1/employer-contributions/assign").arg(pid),
         ServiceClient::json("POST", body), ctx, "Failed to assign contribution", std::move(done));
}
void unassignEmployerContributionType(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                                      ReplyCallback done) {
    call(c, QStringLiteral("/portfolios/%1/employer-contributions/unassign").arg(pid),
         ServiceClient::json("POST", body), ctx, "Failed to unassign contribution", std::move(done));
}

} // namespace pay_type_ops
