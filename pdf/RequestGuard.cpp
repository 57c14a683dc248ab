#include "RequestGuard.h"

#include "DocumentScheme.h"

RequestGuard::RequestGuard(QStringList allowedPrefixes, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), prefixes_(std::move(allowedPrefixes)) {}

bool RequestGuard::allowed(const QUrl& url, const QStringList& prefixes) {
    const QString scheme = url.scheme();
    if (scheme == DocumentScheme::name || scheme == "data" || scheme == "blob") return true;
    if (scheme != "http" && scheme != "https") return false;
    // Compared after normalising, so "/public/../private" cannot pass as a public file.
    const QString address = url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
    for (const QString& prefix : prefixes)
        if (!prefix.isEmpty() && address.startsWith(prefix)) return true;
    return false;
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    // A document reaches no other document: one in a frame or as an image is refused.
    const bool otherDocument =
        info.requestUrl().scheme() == DocumentScheme::name && info.requestUrl() != info.firstPartyUrl();
    if (otherDocument || !allowed(info.requestUrl(), prefixes_)) info.block(true);
}
