#pragma once
#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QList>
#include <QString>

// Events as an iCalendar file (RFC 5545) through libical, which Google Calendar, Outlook and
// phones open or subscribe to: each time zone used as a VTIMEZONE, timed events in their zone,
// all-day events as dates (the end the next day), repeating events with their rule and skipped
// dates, attendees, and reminders as alarms.
namespace calendar_ics {
// A day-long entry from another record (a task's due date, approved leave).
struct DayEntry {
    QString uid;
    QString title;
    QDate first, last;
    QString description;
};
// `rows` are stored event rows; `attendees` finds an event's attendees by its id.
QByteArray write(const QString& calendarName, const QJsonArray& rows, const QString& organiserEmail,
                 const QList<DayEntry>& days = {});
} // namespace calendar_ics
