#include "ForwardedFor.h"

#include <QHostAddress>

namespace forwarded_for {
namespace {

bool trusted(const QHostAddress& address, const QStringList& proxies) {
    for (const QString& proxy : proxies) {
        if (proxy.contains('/')) {
            if (address.isInSubnet(QHostAddress::parseSubnet(proxy))) return true;
        } else if (QHostAddress(proxy).isEqual(address, QHostAddress::TolerantConversion)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool validProxy(const QString& entry) {
    const QString e = entry.trimmed();
    return e.contains('/') ? QHostAddress::parseSubnet(e).second >= 0 : !QHostAddress(e).isNull();
}

QString client(const QString& peer, const QString& forwardedFor, const QStringList& trustedProxies) {
    if (trustedProxies.isEmpty() || !trusted(QHostAddress(peer), trustedProxies)) return peer;
    QString hop = peer;
    const QStringList entries = forwardedFor.split(',', Qt::SkipEmptyParts);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QHostAddress address(it->trimmed());
        if (address.isNull()) break; // not an address: the last proxy's peer is all that is known
        hop = address.toString();
        if (!trusted(address, trustedProxies)) break;
    }
    return hop;
}

} // namespace forwarded_for
