#pragma once
#include <QByteArray>

namespace secrets {
// The server's secret key: the configured one, else the one generated and kept
// in the database on first start (so every server sharing a database agrees).
QByteArray serverKey(const QByteArray& configured);
} // namespace secrets
