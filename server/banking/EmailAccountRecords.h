#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A portfolio's bank inboxes and the banks they can be made for. Bound parameters only.
namespace email_account_records {
QJsonArray banks();
QJsonObject bank(qint64 bankId); // 422 naming bank_id when unknown
QJsonArray list(qint64 portfolioId);
QJsonObject find(qint64 portfolioId, qint64 id); // 404 when not the portfolio's
// A new inbox under the feed's domain: the initials, five random digits, the domain.
qint64 create(qint64 portfolioId, qint64 userId, const QString& initials, qint64 bankId, const QString& type);
void update(qint64 id, qint64 bankId, const QString& type);
void toggle(qint64 id);
void remove(qint64 id);
// Lines imported into this inbox since the time stamp.
int importedSince(qint64 id, const QString& since);
// The importer's log of the portfolio, newest first.
QJsonArray log(qint64 portfolioId, int most);
} // namespace email_account_records
