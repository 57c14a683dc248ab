#pragma once
#include <QJsonObject>

// A portfolio's settings for online payment beyond one gateway's: whether invoices may be paid
// online at all (`online_payments_enabled`, on by default) and which gateway is the default
// (`default_gateway_id`, null when none).
namespace gateway_settings {

QJsonObject read(qint64 portfolioId);
// Changes what the body carries (422 naming the field); answers the settings.
QJsonObject write(qint64 portfolioId, const QJsonObject& body);
bool onlinePaymentsEnabled(qint64 portfolioId);

} // namespace gateway_settings
