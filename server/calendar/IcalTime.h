#pragma once
#include <QDateTime>
#include <libical/ical.h>

// A local date-time or a date as libical holds them (no zone: the caller names it).
namespace ical_time {
inline icaltimetype local(const QDateTime& t) {
    icaltimetype out = icaltime_null_time();
    out.year = t.date().year();
    out.month = t.date().month();
    out.day = t.date().day();
    out.hour = t.time().hour();
    out.minute = t.time().minute();
    out.second = t.time().second();
    return out;
}
inline icaltimetype date(const QDate& d) {
    icaltimetype out = icaltime_null_date();
    out.year = d.year();
    out.month = d.month();
    out.day = d.day();
    out.is_date = 1;
    return out;
}
} // namespace ical_time
