#include "SettingsOperations.h"

#include "ServiceClient.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
QString base(qint64 pid) {
    return QStringLiteral("/portfolios/%1/settings").arg(pid);
}
// The notification category is served under its plural.
QString categoryPath(qint64 pid, const QString& category) {
    return base(pid) + "/" + (category == "notification" ? QStringLiteral("notifications") : category);
}
} // namespace

namespace settings_ops {
void getCategory(ServiceClient& c, qint64 pid, const QString& category, QObject* ctx, ReplyCallback done) {
    c.request(categoryPath(pid, category), {}, ctx,
              Reply::reader("Unable to load settings", std::move(done)));
}
void updateCategory(ServiceClient& c, qint64 pid, const QString& category, const QJsonObject& values,
                    QObject* ctx, ReplyCallback done) {
    const bool patched = category == "notification" || category == "payroll";
    c.request(categoryPath(pid, category), ServiceClient::json(patched ? "PATCH" : "PUT", values), ctx,
              Reply::reader("Unable to save", std::move(done)));
}
void getSetting(ServiceClient& c, qint64 pid, const QString& name, QObject* ctx, ReplyCallback done) {
    c.request(base(pid) + "/" + QString::fromLatin1(QUrl::toPercentEncoding(name)), {}, ctx,
              Reply::reader("Setting not found", std::move(done)));
}
void exportSettings(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("format", "json");
    c.request(ServiceClient::withQuery(base(pid) + "/export", q), {}, ctx,
              Reply::reader("Failed to export settings", std::move(done)));
}
void importSettings(ServiceClient& c, qint64 pid, const QByteArray& file, const QString& fileName,
                    QObject* ctx, ReplyCallback done) {
    RequestOptions o;
    o.method = "POST";
    o.form = QList<FormField>{FormField{"file", file, fileName, "application/json"}};
    c.request(base(pid) + "/import", o, ctx, Reply::reader("Unable to import", std::move(done)));
}
void resetSettings(ServiceClient& c, qint64 pid, const QString& category, QObject* ctx, ReplyCallback done) {
    const QJsonObject body = category.isEmpty() ? QJsonObject{} : QJsonObject{{"category", category}};
    c.request(base(pid) + "/reset", ServiceClient::json("POST", body), ctx,
              Reply::reader("Unable to reset", std::move(done)));
}
} // namespace settings_ops
