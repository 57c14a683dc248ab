#include "WorkingDays.h"

#include <array>

namespace {
// Fixed-date holidays as {month, day}.
constexpr std::array<std::pair<int, int>, 10> kFixed{{{1, 1},     // New Year's Day
                                                      {3, 21},    // Human Rights Day
                                                      {4, 27},    // Freedom Day
                                                      {5, 1},     // Workers' Day
                                                      {6, 16},    // Youth Day
                                                      {8, 9},     // National Women's Day
                                                      {9, 24},    // Heritage Day
                                                      {12, 16},   // Day of Reconciliation
                                                      {12, 25},   // Christmas Day
                                                      {12, 26}}}; // Day of Goodwill

bool isNamedHoliday(QDate day) {
    for (auto [m, d] : kFixed)
        if (day.month() == m && day.day() == d) return true;
    const QDate easter = working_days::easterSunday(day.year());
    return day == easter.addDays(-2) /* Good Friday */ || day == easter.addDays(1) /* Family Day */;
}
} // namespace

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
    if (isNamedHoliday(day)) return true;
    // A holiday on a Sunday gives the Monday after it.
    return day.dayOfWeek() == Qt::Monday && isNamedHoliday(day.addDays(-1));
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
