#pragma once
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// What the planner works out from its events, with no widgets: the ranges and titles of the
// week and month grids, the hours the week shows, the month's cells, the day's and the next
// events, moving an event to another day, the text copied, and the Google Calendar and Outlook
// links. Event times are the local date-time texts the service answers.
namespace planner {
inline const QString kZone = QStringLiteral("Africa/Johannesburg");
QDateTime startOf(const QJsonObject& event);
// Nothing when the event has no end.
std::optional<QDateTime> endOf(const QJsonObject& event);
bool allDay(const QJsonObject& event);
// The local dates an event shows on: its start date, and for all-day events every day up to
// the day before its end (the end is the next day's midnight).
bool occursOn(const QJsonObject& event, const QDate& day);

// The week holding `day`, Sunday to Saturday; the month holding it, first to last day.
QPair<QDate, QDate> weekOf(const QDate& day);
QPair<QDate, QDate> monthOf(const QDate& day);
// "Mar 9 - Mar 15, 2031" or "March 2031".
QString weekTitle(const QDate& anyDay);
QString monthTitle(const QDate& anyDay);
// The hours the week grid shows: all 24, or one before the earliest start to one after the
// latest end (the start hour when there is no end) of the week's timed events, within 0 to 23,
// and 8 to 18 when there are none.
QPair<int, int> shownHours(const QJsonArray& weekEvents, bool allTimes);
// The mark of an event type ("👥" a meeting, "📞" a call, …).
QString typeIcon(const QString& eventType);
QString hourLabel(int hour);          // "12 AM", "9 AM", "12 PM", "6 PM"
QString timeLabel(const QTime& time); // "2:30 PM"
// How many blank cells come before the 1st in a month grid starting on Sunday.
int leadingBlanks(const QDate& anyDayOfMonth);
// The events of a day in start order (all-day first).
QJsonArray eventsOn(const QJsonArray& events, const QDate& day);
// The next `n` events whose start is not before `now`, in start order.
QJsonArray upcoming(const QJsonArray& events, const QDateTime& now, int n = 6);

// The event moved to another day: its start and end keep their time of day (a repeating event
// moves as a whole by the same days); the body the service is sent for a move
// ("YYYY-MM-DD HH:MM:SS" local times, defaults filled in).
QJsonObject movedBody(const QJsonObject& event, const QDate& to);
// The body of a create or edit from the form's values (optional texts left out when empty).
QJsonObject eventBody(const QJsonObject& values, qint64 userId, qint64 portfolioId);

QUrl googleLink(const QJsonObject& event);
QUrl outlookLink(const QJsonObject& event);
QString copyText(const QJsonObject& event);
// "Wednesday, March 12, 2031"
QString longDate(const QDate& day);
} // namespace planner
