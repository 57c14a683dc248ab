// The signed-in user's planner: events in a range (repeating ones as their occurrences), the
// record, create, edit, delete (one occurrence or the whole event), the next days' events,
// attendees' answers, comments, the settings, the .ics export and the private feed.
#include "CalendarIcs.h"
#include "CalendarSettings.h"
#include "EventRecords.h"
#include "EventTimes.h"
#include "FeedSources.h"
#include "core/Clock.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "identity/Tokens.h"
#include "storage/Database.h"

#include <QJsonDocument>

namespace {
constexpr int kLongestRangeDays = 400;

QDate dateQuery(const Request& req, const QString& key, const QDate& fallback) {
    const QString text = req.queryValue(key);
    if (text.isEmpty()) return fallback;
    const QDate d = QDate::fromString(text, "yyyy-MM-dd");
    if (!d.isValid()) throw validationError({{key, QJsonArray{"Dates are written YYYY-MM-DD."}}});
    return d;
}

qint64 portfolioQuery(const Request& req) {
    const QString text = req.queryValue("portfolio_id");
    if (text.isEmpty()) return 0;
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id <= 0) throw HttpError{404, "Portfolio not found", {}};
    return id;
}

// The local days from `start` to `end` (both included) as instants in the planner's zone.
std::pair<QDateTime, QDateTime> range(const QDate& start, const QDate& end) {
    if (end < start)
        throw validationError({{"end_date", QJsonArray{"The end date must not be before the start."}}});
    if (start.daysTo(end) > kLongestRangeDays)
        throw validationError({{"end_date", QJsonArray{"Ask for at most 400 days at once."}}});
    const QTimeZone zone = event_times::zone(event_times::kDefaultZone);
    return {QDateTime(start, QTime(0, 0), zone), QDateTime(end.addDays(1), QTime(0, 0), zone)};
}

Reply listEvents(Request& req) {
    // The caller's own planner: a user_id in the query names nobody else.
    const QDate today =
        QDateTime::currentDateTimeUtc().toTimeZone(event_times::zone(event_times::kDefaultZone)).date();
    const QDate start = dateQuery(req, "start_date", today.addDays(-today.dayOfWeek() % 7));
    const QDate end = dateQuery(req, "end_date", start.addDays(6));
    const auto [from, to] = range(start, end);
    return envelope::ok(
        QJsonObject{{"events", event_records::between(req.caller.id, portfolioQuery(req), from, to)}});
}

Reply upcoming(Request& req) {
    bool ok = false;
    int days = req.queryValue("days").toInt(&ok);
    if (!ok) days = 7;
    days = std::clamp(days, 1, 90);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray events;
    for (const QJsonValue& e :
         event_records::between(req.caller.id, portfolioQuery(req), now, now.addDays(days)))
        if (*event_times::parseLocal(e["start_datetime"].toString(),
                                     event_times::zone(e["timezone"].toString())) >= now)
            events.append(e);
    return envelope::ok(QJsonObject{{"events", events}});
}

Reply showEvent(Request& req) {
    return envelope::ok(QJsonObject{{"event", event_records::event(req.caller.id, req.idParam("eid"))}});
}

Reply createEvent(Request& req) {
    const QJsonObject fields = event_records::validated(req.body, req.caller.id);
    sql::Transaction tx;
    const qint64 id = event_records::insert(req.caller.id, fields);
    tx.commit();
    return envelope::ok(QJsonObject{{"event", event_records::event(req.caller.id, id)}},
                        "Event created successfully", 201);
}

Reply updateEvent(Request& req) {
    const qint64 id = req.idParam("eid");
    sql::Transaction tx;
    const QJsonObject current = event_records::owned(req.caller.id, id);
    const QJsonObject fields = event_records::validated(req.body, req.caller.id, current);
    event_records::update(id, fields);
    tx.commit();
    return envelope::ok(QJsonObject{{"event", event_records::event(req.caller.id, id)}},
                        "Event updated successfully");
}

Reply deleteEvent(Request& req) {
    const qint64 id = req.idParam("eid");
    sql::Transaction tx;
    const QJsonObject current = event_records::owned(req.caller.id, id);
    const QString occurrence = req.queryValue("occurrence");
    if (!occurrence.isEmpty() && !current.value("recurrence_rule").toString().isEmpty()) {
        // One occurrence of a repeating event: its date is skipped from now on.
        const QDate day = QDate::fromString(occurrence, "yyyy-MM-dd");
        if (!day.isValid())
            throw validationError({{"occurrence", QJsonArray{"Dates are written YYYY-MM-DD."}}});
        event_records::skipDate(id, current, day);
        tx.commit();
        return envelope::ok(QJsonObject{{"event", event_records::event(req.caller.id, id)}},
                            "Occurrence removed");
    }
    event_records::remove(id);
    tx.commit();
    return envelope::ok(QJsonObject{}, "Event deleted successfully");
}

Reply answerInvitation(Request& req) {
    const qint64 id = req.idParam("eid");
    Validation v(req.body);
    if (!v.has("response_status")) v.reject("response_status", "The response_status field is required.");
    const QString answer = v.oneOf("response_status", {"accepted", "declined", "tentative", "pending"});
    v.check();
    // Only an attendee answers, for themselves.
    if (!event_records::answer(id, req.caller.id, req.caller.email, answer))
        throw HttpError{404, "Event not found", {}};
    return envelope::ok(QJsonObject{{"response_status", answer}}, "Response saved");
}

Reply addComment(Request& req) {
    const qint64 id = req.idParam("eid");
    event_records::event(req.caller.id, id); // the owner, a member it is shared with, or an attendee
    Validation v(req.body);
    const QString body = v.has("comment") ? v.required("comment", Validation::kLongText)
                                          : v.required("body", Validation::kLongText);
    v.check();
    event_records::addComment(id, req.caller.id, body);
    return envelope::ok(QJsonObject{{"event", event_records::event(req.caller.id, id)}}, "Comment added",
                        201);
}

Reply getSettings(Request& req) {
    return envelope::ok(QJsonObject{{"settings", calendar_settings::of(req.caller.id)}});
}

Reply updateSettings(Request& req) {
    Validation v(req.body);
    const auto leave = v.boolean("feed_include_leave");
    const auto tasks = v.boolean("feed_include_tasks");
    v.check();
    calendar_settings::setChoices(req.caller.id, leave, tasks);
    return envelope::ok(QJsonObject{{"settings", calendar_settings::of(req.caller.id)}}, "Settings saved");
}

QString feedAddress(const QString& token) {
    // The token rides in the query, which the request log leaves out (it writes paths only).
    return ServerConfig::current().serviceLinkBase + "/v1/public/calendar-feed.ics?token=" + token;
}

// A new private address for the feed; the one before stops working. The token is shown here
// once and kept only as its digest.
Reply newFeed(Request& req) {
    const QString token = tokens::randomToken();
    calendar_settings::setFeedDigest(req.caller.id, tokens::digest(token));
    return envelope::ok(
        QJsonObject{{"feed_url", feedAddress(token)}, {"settings", calendar_settings::of(req.caller.id)}},
        "Feed address created", 201);
}

Reply revokeFeed(Request& req) {
    calendar_settings::setFeedDigest(req.caller.id, {});
    return envelope::ok(QJsonObject{{"settings", calendar_settings::of(req.caller.id)}},
                        "Feed address revoked");
}

Reply calendarFile(const QByteArray& ics, const QString& fileName) {
    Reply reply;
    reply.file = ics;
    reply.contentType = "text/calendar; charset=utf-8";
    reply.headers = {{"Content-Disposition", "attachment; filename=\"" + fileName.toUtf8() + "\""},
                     {"Cache-Control", "no-store"}};
    return reply;
}

Reply exportRange(Request& req) {
    const QDate today = QDate::currentDate();
    const QDate start = dateQuery(req, "start_date", today);
    const QDate end = dateQuery(req, "end_date", start.addMonths(1));
    const auto [from, to] = range(start, end);
    const QJsonArray rows = event_records::rowsBetween(req.caller.id, from, to);
    return calendarFile(
        calendar_ics::write("Norvy planner", rows, req.caller.email),
        QStringLiteral("planner-%1-to-%2.ics").arg(start.toString("yyyy-MM-dd"), end.toString("yyyy-MM-dd")));
}

// The feed a calendar subscribes to: the last 90 days and what is to come (ten years), found by
// the token alone.
Reply feed(Request& req) {
    const QString token = req.queryValue("token");
    const auto owner = token.size() < 20 ? std::nullopt : calendar_settings::feedOwner(tokens::digest(token));
    if (!owner) throw HttpError{404, "Not found", {}};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QJsonArray rows = event_records::rowsBetween(owner->userId, now.addDays(-90), now.addYears(10));
    // The day-long entries the user chose: task due dates and approved leave, from their modules.
    const QJsonObject settings = calendar_settings::of(owner->userId);
    QStringList chosen;
    if (settings.value("feed_include_tasks").toBool()) chosen << "tasks";
    if (settings.value("feed_include_leave").toBool()) chosen << "leave";
    const QList<calendar_ics::DayEntry> days =
        feed_sources::collect(owner->userId, chosen, now.date().addDays(-90), now.date().addYears(10));
    return calendarFile(calendar_ics::write("Norvy planner", rows, owner->email, days), "planner.ics");
}
} // namespace

void registerCalendarRoutes(Router& router) {
    const QString base = "/calendar/events";
    router.add("GET", base, Access::signedIn(), listEvents);
    router.add("POST", base, Access::signedIn(), createEvent);
    router.add("GET", base + "/:eid", Access::signedIn(), showEvent);
    router.add("PUT", base + "/:eid", Access::signedIn(), updateEvent);
    router.add("PATCH", base + "/:eid", Access::signedIn(), updateEvent);
    router.add("DELETE", base + "/:eid", Access::signedIn(), deleteEvent);
    router.add("PUT", base + "/:eid/attendees/response", Access::signedIn(), answerInvitation);
    router.add("POST", base + "/:eid/comments", Access::signedIn(), addComment);
    router.add("GET", "/calendar/upcoming", Access::signedIn(), upcoming);
    router.add("GET", "/calendar/settings", Access::signedIn(), getSettings);
    router.add("PUT", "/calendar/settings", Access::signedIn(), updateSettings);
    router.add("GET", "/calendar/export", Access::signedIn(), exportRange);
    router.add("POST", "/calendar/feed", Access::signedIn(), newFeed);
    router.add("DELETE", "/calendar/feed", Access::signedIn(), revokeFeed);
    router.add("GET", "/public/calendar-feed.ics", Access::open(), feed);
}
