#include "Config.h"

#include "BuildSettings.h"

#include <QHash>

namespace config {
namespace {
QString g_runtimeApiBaseUrl;
QHash<QString, QString> g_runtimeValues;

const QHash<QString, QString>& buildValues() {
    static const QHash<QString, QString> values = {
        {"API_BASE_URL", NORVY_BUILD_API_BASE_URL},
        {"PDF_SERVICE_URL", NORVY_BUILD_PDF_SERVICE_URL},
        {"PDF_SERVICE_API_KEY", NORVY_BUILD_PDF_SERVICE_API_KEY},
        {"GOOGLE_CLIENT_ID", NORVY_BUILD_GOOGLE_CLIENT_ID},
        {"GOOGLE_ALLOWED_ORIGINS", NORVY_BUILD_GOOGLE_ALLOWED_ORIGINS},
        {"GOOGLE_CLIENT_SECRET", NORVY_BUILD_GOOGLE_CLIENT_SECRET},
        {"GOOGLE_ISSUER", NORVY_BUILD_GOOGLE_ISSUER},
        {"HANDOFF_ENABLED", NORVY_BUILD_HANDOFF_ENABLED},
        {"PUBLIC_LINK_BASE", NORVY_BUILD_PUBLIC_LINK_BASE},
        {"SERVER_STORAGE_ROOT", NORVY_BUILD_SERVER_STORAGE_ROOT},
        {"BANK_MAIL_DOMAIN", NORVY_BUILD_BANK_MAIL_DOMAIN},
    };
    return values;
}
} // namespace

void setRuntimeValue(const QString& name, const QString& value) {
    g_runtimeValues.insert(name, value);
}

QString value(const QString& name) {
    if (g_runtimeValues.contains(name)) return g_runtimeValues.value(name);
    const QByteArray fromEnv = qgetenv(("NORVY_" + name).toUtf8());
    if (!fromEnv.isEmpty()) return QString::fromUtf8(fromEnv);
    return buildValues().value(name);
}

bool hasConfiguredService() {
    return !value("API_BASE_URL").isEmpty();
}

QString apiBaseUrl() {
    if (!g_runtimeApiBaseUrl.isEmpty()) return g_runtimeApiBaseUrl;
    return value("API_BASE_URL");
}

void setApiBaseUrl(const QString& url) {
    g_runtimeApiBaseUrl = url;
}

QString publicApiBaseUrl() {
    QString base = apiBaseUrl();
    if (base.endsWith("/v1")) base += "/public";
    return base;
}

} // namespace config
