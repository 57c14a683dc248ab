#pragma once
#include "CalendarIcs.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Day-long entries other modules add to a user's private feed, each under a name the user
// chooses to include in the planner's settings: "tasks" (the due dates of the user's tasks) and
// "leave" (the user's approved leave). A module adds its source once, where it registers its
// routes; the feed asks the chosen ones for the days it covers.
namespace feed_sources {
using Source =
    std::function<QList<calendar_ics::DayEntry>(qint64 userId, const QDate& from, const QDate& to)>;
void add(const QString& name, Source source);
// The entries of the named sources that are there (a name no module added gives nothing).
QList<calendar_ics::DayEntry> collect(qint64 userId, const QStringList& names, const QDate& from,
                                      const QDate& to);
} // namespace feed_sources
