#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>

// How each member wants each kind of notification: "off", "program" or "program_and_email"; a
// member who never chose follows the portfolio's setting "notify_<kind>".
namespace preferences {

const QStringList& kinds();
QString delivery(qint64 portfolioId, qint64 userId, const QString& kind);
// Every kind with the member's delivery and whether it is the portfolio's default.
QJsonObject of(qint64 portfolioId, qint64 userId);
// Checks every kind and delivery first (422 naming the refused), then saves all in one transaction.
void save(qint64 portfolioId, qint64 userId, const QJsonObject& choices);

} // namespace preferences
