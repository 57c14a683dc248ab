#include "MailHosts.h"

#include <QHostInfo>

namespace mail_hosts {

bool isInner(const QHostAddress& given) {
    bool v4 = false;
    const quint32 mapped = given.toIPv4Address(&v4);
    const QHostAddress address = v4 ? QHostAddress(mapped) : given;
    if (address.isNull() || address.isLoopback() || address.isLinkLocal() || address.isMulticast() ||
        address.isBroadcast() || address == QHostAddress(QHostAddress::AnyIPv4) ||
        address == QHostAddress(QHostAddress::AnyIPv6))
        return true;
    static const QList<QPair<QHostAddress, int>> inner = {
        QHostAddress::parseSubnet("0.0.0.0/8"),      QHostAddress::parseSubnet("10.0.0.0/8"),
        QHostAddress::parseSubnet("100.64.0.0/10"),  QHostAddress::parseSubnet("172.16.0.0/12"),
        QHostAddress::parseSubnet("192.168.0.0/16"), QHostAddress::parseSubnet("198.18.0.0/15"),
        QHostAddress::parseSubnet("240.0.0.0/4"),    QHostAddress::parseSubnet("fc00::/7"),
        QHostAddress::parseSubnet("fec0::/10")};
    for (const auto& net : inner)
        if (address.isInSubnet(net)) return true;
    return false;
}

QList<QHostAddress> resolve(const QString& host) {
    QString name = host.trimmed();
    if (name.startsWith('[') && name.endsWith(']')) name = name.mid(1, name.size() - 2);
    if (QHostAddress literal; literal.setAddress(name)) return {literal};
    return QHostInfo::fromName(name).addresses();
}

QString innerRefusal(const QString& host, const QList<QHostAddress>& addresses) {
    for (const QHostAddress& a : addresses)
        if (isInner(a))
            return QStringLiteral(
                       "The mail server %1 is on a local or private network (%2), which this service "
                       "does not connect to for a portfolio. Use the mail provider's public server "
                       "name.")
                .arg(host.trimmed(), a.toString());
    return {};
}

QList<QHostAddress> usable(const QString& host, bool innerAllowed, QString& why) {
    const QList<QHostAddress> addresses = resolve(host);
    if (addresses.isEmpty())
        why = QStringLiteral("The mail server %1 cannot be found.").arg(host.trimmed());
    else if (!innerAllowed)
        why = innerRefusal(host, addresses);
    return why.isEmpty() ? addresses : QList<QHostAddress>{};
}

} // namespace mail_hosts
