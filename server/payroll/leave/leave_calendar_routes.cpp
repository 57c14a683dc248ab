// Who is away when: the team's approved and pending leave over a range with the public holidays in
// it, and the approved leave as an iCalendar file for a manager's calendar.
#include "LeaveFeed.h"
#include "LeaveRecords.h"
#include "PublicHolidays.h"
#include "calendar/CalendarIcs.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {
struct Range {
    QDate from, to;
};
// The asked range, else the current month; at most a year and a half.
Range rangeOf(Request& req) {
    QueryReader q(req);
    const auto from = q.date("from"), to = q.date("to");
    if (from && to && *to < *from) q.reject("to", "The end must be on or after the start.");
    if (from && to && from->daysTo(*to) > 550) q.reject("to", "Ask for at most 18 months at once.");
    q.check();
    const QDate today = QDate::currentDate();
    return {from.value_or(QDate(today.year(), today.month(), 1)),
            to.value_or(QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1))};
}

Reply calendar(Request& req) {
    const Range r = rangeOf(req);
    QJsonArray holidays;
    for (int y = r.from.year(); y <= r.to.year(); ++y)
        for (const auto& h : public_holidays::of(y))
            if (h.day >= r.from && h.day <= r.to)
                holidays.append(QJsonObject{{"date", h.day.toString(Qt::ISODate)}, {"name", h.name}});
    return envelope::ok(
        QJsonObject{{"from", r.from.toString(Qt::ISODate)},
                    {"to", r.to.toString(Qt::ISODate)},
                    {"entries", leave_records::requestsBetween(req.membership.portfolioId, r.from, r.to,
                                                               {"approved", "pending"})},
                    {"holidays", holidays}});
}

QList<calendar_ics::DayEntry> daysOf(const QJsonArray& requests, const QString& description) {
    QList<calendar_ics::DayEntry> days;
    for (const QJsonValue& v : requests) {
        const QJsonObject r = v.toObject();
        days.append({QStringLiteral("leave-%1@norvy").arg(r.value("id").toInteger()),
                     r.value("employee_name").toString() + ": " + r.value("name").toString(),
                     QDate::fromString(r.value("start_date").toString(), Qt::ISODate),
                     QDate::fromString(r.value("end_date").toString(), Qt::ISODate), description});
    }
    return days;
}

Reply exportCalendar(Request& req) {
    const Range r = rangeOf(req);
    const QByteArray ics = calendar_ics::write(
        "Team leave", {}, req.caller.email,
        daysOf(leave_records::requestsBetween(req.membership.portfolioId, r.from, r.to, {"approved"}),
               "Approved leave"));
    Reply reply;
    reply.file = ics;
    reply.contentType = "text/calendar; charset=utf-8";
    reply.headers = {{"Content-Disposition", "attachment; filename=\"team-leave.ics\""},
                     {"Cache-Control", "no-store"}};
    return reply;
}
} // namespace

QList<calendar_ics::DayEntry> leave_feed::managedLeave(qint64 userId, QDate from, QDate to) {
    QList<calendar_ics::DayEntry> days;
    for (const QJsonValue& v : sql::all("SELECT m.portfolio_id, p.name FROM portfolio_members m JOIN "
                                        "portfolios p ON p.id = m.portfolio_id "
                                        "WHERE m.user_id = ? AND m.role IN ('owner', 'admin', 'editor')",
                                        {userId})) {
        const QJsonObject m = v.toObject();
        days += daysOf(
            leave_records::requestsBetween(m.value("portfolio_id").toInteger(), from, to, {"approved"}),
            m.value("name").toString());
    }
    return days;
}

void registerLeaveCalendarRoutes(Router& router) {
    router.add("GET", "/portfolios/:pid/leave/calendar", Access::portfolio("leaverequestcontroller.list"),
               calendar);
    router.add("GET", "/portfolios/:pid/leave/calendar/export",
               Access::portfolio("leaverequestcontroller.list"), exportCalendar);
}
