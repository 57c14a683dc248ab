#include "AssistantSettings.h"

#include <QHostAddress>

namespace {
QString env(const char* name) {
    return qEnvironmentVariable(QByteArray("NORVY_AI_") + name).trimmed();
}

bool onThisMachine(const QUrl& url) {
    const QString host = url.host();
    return host == "localhost" || QHostAddress(host).isLoopback();
}

AssistantSettings read() {
    AssistantSettings s;
    QString url = env("URL");
    while (url.endsWith('/'))
        url.chop(1);
    if (!url.isEmpty()) s.endpoint = QUrl(url, QUrl::StrictMode);
    if (!s.endpoint.isValid() || !s.endpoint.scheme().startsWith("http")) s.endpoint = QUrl();
    s.model = env("MODEL");
    s.key = env("KEY");
    const QString share = env("SHARE_DATA").toLower();
    s.sharesData =
        share.isEmpty() ? onThisMachine(s.endpoint) : (share == "yes" || share == "true" || share == "1");
    bool ok = false;
    const int seconds = env("TIMEOUT_SECONDS").toInt(&ok);
    if (ok && seconds > 0) s.timeoutMs = seconds * 1000;
    return s;
}
} // namespace

const AssistantSettings& AssistantSettings::current() {
    static const AssistantSettings settings = read();
    return settings;
}
