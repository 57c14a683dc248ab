#include "WorkingDays.h"

#include "payroll/leave/PublicHolidays.h"

namespace working_days {
// The anonymous Gregorian algorithm (Meeus/Jones/Butcher).
QDate easterSunday(int year) {
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

bool isPublicHoliday(QDate day) {
    return public_holidays::isHoliday(day);
}

bool isWorkingDay(QDate day) {
    return day.dayOfWeek() <= Qt::Friday && !isPublicHoliday(day);
}

QDate onOrBefore(QDate day) {
    while (!isWorkingDay(day))
        day = day.addDays(-1);
    return day;
}
} // namespace working_days
