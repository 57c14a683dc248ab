#pragma once
#include <QJsonObject>
#include <QString>
#include <optional>

// Each user's planner settings and the private feed's token, kept only as its digest.
namespace calendar_settings {
// {user_id, has_feed, feed_include_leave, feed_include_tasks, default_reminders, timezone}
QJsonObject of(qint64 userId);
void setChoices(qint64 userId, std::optional<bool> includeLeave, std::optional<bool> includeTasks);
// Keeps a new feed token's digest (the old token stops working); empty revokes the feed.
void setFeedDigest(qint64 userId, const QString& digest);
struct FeedOwner {
    qint64 userId;
    QString email;
};
std::optional<FeedOwner> feedOwner(const QString& digest);
} // namespace calendar_settings
