#pragma once
#include "Reply.h"
#include "ServiceResult.h"

#include <QDate>
#include <QJsonObject>

class ServiceClient;
class QObject;

// The signed-in user's planner. Operations read the reply once; a refusal keeps its text.
namespace calendar_ops {
// The events (list("events")) from `start` to `end`, both included, with the portfolio's shared
// ones when pid is set.
void getCalendarEvents(ServiceClient& c, qint64 userId, const QDate& start, const QDate& end, qint64 pid,
                       QObject* ctx, ReplyCallback done);
void getCalendarEvent(ServiceClient& c, qint64 id, QObject* ctx, ReplyCallback done);
void createCalendarEvent(ServiceClient& c, const QJsonObject& event, QObject* ctx, ReplyCallback done);
void updateCalendarEvent(ServiceClient& c, qint64 id, const QJsonObject& event, QObject* ctx,
                         ReplyCallback done);
// `occurrence` (YYYY-MM-DD) removes one date of a repeating event; empty removes the event.
void deleteCalendarEvent(ServiceClient& c, qint64 id, qint64 userId, const QString& occurrence, QObject* ctx,
                         ReplyCallback done);
void getUpcomingEvents(ServiceClient& c, qint64 userId, int days, QObject* ctx, ReplyCallback done);
void updateAttendeeResponse(ServiceClient& c, qint64 id, const QJsonObject& body, QObject* ctx,
                            ReplyCallback done);
void addCalendarComment(ServiceClient& c, qint64 id, const QJsonObject& body, QObject* ctx,
                        ReplyCallback done);
void getCalendarSettings(ServiceClient& c, qint64 userId, QObject* ctx, ReplyCallback done);
void updateCalendarSettings(ServiceClient& c, const QJsonObject& body, QObject* ctx, ReplyCallback done);
// The payload's feed_url is the private address, shown once; revoking ends it.
void createCalendarFeed(ServiceClient& c, QObject* ctx, ReplyCallback done);
void revokeCalendarFeed(ServiceClient& c, QObject* ctx, ReplyCallback done);
// The .ics file's bytes are the result's raw.
void exportCalendar(ServiceClient& c, const QDate& start, const QDate& end, QObject* ctx,
                    ServiceCallback done);
} // namespace calendar_ops
