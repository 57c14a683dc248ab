#include "PublicFiles.h"

#include "Config.h"

QString publicFileUrl(const QString& stored) {
    QString path = stored;
    path.replace("\\/", "/");
    path = path.trimmed();
    if (path.isEmpty()) return {};
    const QString lower = path.toLower();
    if (lower.startsWith("http://") || lower.startsWith("https://")) return path;
    if (!path.startsWith('/')) path.prepend('/');
    if (path.startsWith("/public/")) return config::apiBaseUrl() + path;
    return config::publicApiBaseUrl() + path;
}
