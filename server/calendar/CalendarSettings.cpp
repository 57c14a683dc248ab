#include "CalendarSettings.h"

#include "EventTimes.h"
#include "core/Clock.h"
#include "storage/Database.h"

#include <QJsonDocument>

namespace calendar_settings {
namespace {
void ensure(qint64 userId) {
    sql::run("INSERT INTO calendar_settings (user_id, updated_at) VALUES (?, ?) ON CONFLICT DO NOTHING",
             {userId, clock_text::now()});
}
} // namespace

QJsonObject of(qint64 userId) {
    const QJsonObject r =
        sql::one("SELECT * FROM calendar_settings WHERE user_id = ?", {userId}).value_or(QJsonObject{});
    return {{"user_id", userId},
            {"has_feed", !r.value("feed_token_hash").toString().isEmpty()},
            {"feed_include_leave", r.value("feed_include_leave").toInt() == 1},
            {"feed_include_tasks", r.value("feed_include_tasks").toInt() == 1},
            {"default_reminders",
             QJsonDocument::fromJson(r.value("default_reminders").toString("[15,60]").toUtf8()).array()},
            {"timezone", event_times::kDefaultZone}};
}

void setChoices(qint64 userId, std::optional<bool> includeLeave, std::optional<bool> includeTasks) {
    sql::Transaction tx;
    ensure(userId);
    sql::run("UPDATE calendar_settings SET feed_include_leave = COALESCE(?, feed_include_leave), "
             "feed_include_tasks = "
             "COALESCE(?, feed_include_tasks), updated_at = ? WHERE user_id = ?",
             {includeLeave ? QVariant(*includeLeave ? 1 : 0) : QVariant(),
              includeTasks ? QVariant(*includeTasks ? 1 : 0) : QVariant(), clock_text::now(), userId});
    tx.commit();
}

void setFeedDigest(qint64 userId, const QString& digest) {
    sql::Transaction tx;
    ensure(userId);
    sql::run("UPDATE calendar_settings SET feed_token_hash = ?, updated_at = ? WHERE user_id = ?",
             {digest.isEmpty() ? QVariant() : QVariant(digest), clock_text::now(), userId});
    tx.commit();
}

std::optional<FeedOwner> feedOwner(const QString& digest) {
    const auto row =
        sql::one("SELECT s.user_id, u.email FROM calendar_settings s JOIN users u ON u.id = s.user_id "
                 "WHERE s.feed_token_hash = ?",
                 {digest});
    if (!row) return std::nullopt;
    return FeedOwner{row->value("user_id").toInteger(), row->value("email").toString()};
}
} // namespace calendar_settings
