#pragma once
#include "calendar/CalendarIcs.h"

#include <QDate>
#include <QList>

namespace leave_feed {
// Approved leave of the teams a user manages (owner, admin or editor of the portfolio), for the
// planner's private feed.
QList<calendar_ics::DayEntry> managedLeave(qint64 userId, QDate from, QDate to);
} // namespace leave_feed
