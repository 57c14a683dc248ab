#include "CalendarOperations.h"

#include "ServiceClient.h"

#include <QUrlQuery>

namespace {
const QString kEvents = "/calendar/events";

QString event(qint64 id) {
    return kEvents + QStringLiteral("/%1").arg(id);
}
QString day(const QDate& d) {
    return d.toString("yyyy-MM-dd");
}
} // namespace

namespace calendar_ops {

void getCalendarEvents(ServiceClient& c, qint64 userId, const QDate& start, const QDate& end, qint64 pid,
                       QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("user_id", QString::number(userId));
    q.addQueryItem("start_date", day(start));
    q.addQueryItem("end_date", day(end));
    if (pid > 0) q.addQueryItem("portfolio_id", QString::number(pid));
    c.request(ServiceClient::withQuery(kEvents, q), {}, ctx,
              Reply::reader("Failed to load calendar events", std::move(done)));
}
void getCalendarEvent(ServiceClient& c, qint64 id, QObject* ctx, ReplyCallback done) {
    c.request(event(id), {}, ctx, Reply::reader("Failed to load the event", std::move(done)));
}
void createCalendarEvent(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(kEvents, ServiceClient::json("POST", body), ctx,
              Reply::reader("Failed to create event", std::move(done)));
}
void updateCalendarEvent(ServiceClient& c, qint64 id, const QJsonObject& body, QObject* ctx,
                         ReplyCallback done) {
    c.request(event(id), ServiceClient::json("PUT", body), ctx,
              Reply::reader("Failed to update event", std::move(done)));
}
void deleteCalendarEvent(ServiceClient& c, qint64 id, qint64 userId, const QString& occurrence, QObject* ctx,
                         ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("user_id", QString::number(userId));
    if (!occurrence.isEmpty()) q.addQueryItem("occurrence", occurrence);
    c.request(ServiceClient::withQuery(event(id), q), ServiceClient::bare("DELETE"), ctx,
              Reply::reader("Failed to delete event", std::move(done)));
}
void getUpcomingEvents(ServiceClient& c, qint64 userId, int days, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/calendar/upcoming?user_id=%1&days=%2").arg(userId).arg(days), {}, ctx,
              Reply::reader("Failed to load upcoming events", std::move(done)));
}
void updateAttendeeResponse(ServiceClient& c, qint64 id, const QJsonObject& body, QObject* ctx,
                            ReplyCallback done) {
    c.request(event(id) + "/attendees/response", ServiceClient::json("PUT", body), ctx,
              Reply::reader("Failed to save your answer", std::move(done)));
}
void addCalendarComment(ServiceClient& c, qint64 id, const QJsonObject& body, QObject* ctx,
                        ReplyCallback done) {
    c.request(event(id) + "/comments", ServiceClient::json("POST", body), ctx,
              Reply::reader("Failed to add the comment", std::move(done)));
}
void getCalendarSettings(ServiceClient& c, qint64 userId, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/calendar/settings?user_id=%1").arg(userId), {}, ctx,
              Reply::reader("Failed to load the calendar settings", std::move(done)));
}
void updateCalendarSettings(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request("/calendar/settings", ServiceClient::json("PUT", body), ctx,
              Reply::reader("Failed to save the calendar settings", std::move(done)));
}
void createCalendarFeed(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/calendar/feed", ServiceClient::bare("POST"), ctx,
              Reply::reader("Failed to make the feed address", std::move(done)));
}
void revokeCalendarFeed(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/calendar/feed", ServiceClient::bare("DELETE"), ctx,
              Reply::reader("Failed to revoke the feed address", std::move(done)));
}
void exportCalendar(ServiceClient& c, const QDate& start, const QDate& end, QObject* ctx,
                    ServiceCallback done) {
    c.authenticatedFetch(
        QStringLiteral("/calendar/export?start_date=%1&end_date=%2").arg(day(start), day(end)), {}, ctx,
        std::move(done));
}
} // namespace calendar_ops
