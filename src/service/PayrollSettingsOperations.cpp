#include "PayrollSettingsOperations.h"

#include "ServiceClient.h"

namespace {
QString settings(qint64 pid) {
    return QStringLiteral("/portfolios/%1/settings/payroll").arg(pid);
}
} // namespace

namespace payroll_settings_ops {
QJsonObject settingsOf(const Reply& r) {
    const QJsonObject raw = r.raw;
    const QJsonValue message = raw.value("message"), data = raw.value("data");
    for (const QJsonValue& v : {raw.value("settings"), message.toObject().value("settings"),
                                data.toObject().value("settings"), data, message, QJsonValue(raw)})
        if (v.isObject()) return v.toObject();
    return {};
}

void getPayrollSettings(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(settings(pid), {}, ctx,
              Reply::reader("Unable to load payroll automation settings", std::move(done)));
}

void updatePayrollSettings(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done) {
    c.request(settings(pid), ServiceClient::json("PATCH", body), ctx,
              Reply::reader("Unable to save payroll automation settings", std::move(done)));
}

void getPayrollSetupCheck(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(settings(pid) + "/setup-check", {}, ctx, Reply::reader(std::move(done)));
}

void getPortfolioCronLogs(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx,
                          ReplyCallback done) {
    QUrlQuery q;
    for (const char* key : {"job_key", "status", "limit", "page"})
        if (const QString v = query.queryItemValue(key); !v.isEmpty()) q.addQueryItem(key, v);
    const QString tail = q.isEmpty() ? QString() : '?' + q.toString(QUrl::FullyEncoded);
    c.request(QStringLiteral("/portfolios/%1/crons/logs").arg(pid) + tail, {}, ctx,
              Reply::reader(std::move(done)));
}
} // namespace payroll_settings_ops
