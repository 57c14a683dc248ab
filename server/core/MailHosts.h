#pragma once
#include <QHostAddress>
#include <QList>
#include <QString>

// Which mail servers a portfolio's own settings may name. On a shared server a portfolio must not
// reach the host's inner network through "its mail server" (the service would connect for it), so
// loopback, link-local, private and other non-public addresses are refused unless the operator
// allows them (--smtp-private-hosts; the desktop's own service does, it serves one person).
namespace mail_hosts {

// Loopback, link-local, private (RFC 1918, unique local), shared (100.64/10), unspecified,
// multicast and broadcast addresses, IPv4 written inside IPv6 included.
bool isInner(const QHostAddress& address);
// The addresses `host` (a name, an address, or an IPv6 address in brackets) names, resolved now.
QList<QHostAddress> resolve(const QString& host);
// Why `host` may not be used for a portfolio when one of its addresses is inner; empty when none is.
QString innerRefusal(const QString& host, const QList<QHostAddress>& addresses);
// The addresses `host` names, resolved now; empty with the reason in `why`
// when it names none or an inner one while those are not allowed.
QList<QHostAddress> usable(const QString& host, bool innerAllowed, QString& why);

} // namespace mail_hosts
