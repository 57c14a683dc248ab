#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A user's referral links and what they brought: clicks (a visitor once a day), conversions (a
// referred account once), earnings by the server's reward rule, and payout requests never above
// the balance, one open at a time, each change of state logged.
namespace affiliate_records {
QJsonObject createLink(qint64 userId);
QJsonArray links(qint64 userId);
// Counts a visit through a code: false for an unknown or inactive code. A visitor counts once a day.
bool logClick(const QString& code, const QString& visitorAddress);
// Takes up the sign-ups made with the user's codes since last asked, each once, with its earning.
void takeUpConversions(qint64 userId);
QJsonObject stats(qint64 userId);
QJsonObject balance(qint64 userId);
QJsonObject earnings(qint64 userId, int limit, int offset);
QJsonArray payouts(qint64 userId);
// 422 naming amount_cents when above the balance, 409 when a request is already open.
QJsonObject requestPayout(qint64 userId, qint64 amountCents, const QString& method,
                          const QString& destination);
// An operator's decision on a request: "approved", "paid" or "rejected", logged with the actor.
QJsonObject decidePayout(qint64 payoutId, const QString& status, const QString& note, qint64 actorId);
QJsonArray payoutEvents(qint64 payoutId);
} // namespace affiliate_records
