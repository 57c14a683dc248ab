#pragma once
#include <QString>
#include <QStringList>

// Who a request came from when the service sits behind reverse proxies (nginx terminating TLS):
// the direct peer, unless it is one of the trusted proxies, in which case the X-Forwarded-For
// header is read from its right end, passing over trusted proxies, and the first address that is
// not one is the client. Nothing a client writes into the header is believed beyond that: an
// untrusted peer's header is ignored, and an entry that is no address stops the walk.
namespace forwarded_for {

// Trusted proxies are addresses ("127.0.0.1", "::1") or networks ("10.0.0.0/8").
bool validProxy(const QString& entry);
QString client(const QString& peer, const QString& forwardedFor, const QStringList& trustedProxies);

} // namespace forwarded_for
