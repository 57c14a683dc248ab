#pragma once
#include <QString>
#include <QStringList>

// Grants as stored: one member's own (member_permissions) and the portfolio's defaults for every
// member (portfolio_permissions), each a key allowed or refused. Authorisation reads them.
namespace grant_records {
void setForMember(qint64 portfolioId, qint64 userId, const QString& key, bool allowed);
// The keys' defaults, all in one transaction.
void setDefaults(qint64 portfolioId, const QStringList& keys, bool allowed);
} // namespace grant_records
