#pragma once
#include <QDate>

// South Africa's working days: Monday to Friday except the public holidays of the Public Holidays
// Act 36 of 1994, a holiday on a Sunday moving to the Monday after it (s 2(1)).
namespace working_days {
QDate easterSunday(int year);
bool isPublicHoliday(QDate day);
bool isWorkingDay(QDate day);
// The day itself when it is a working day, else the last working day before it.
QDate onOrBefore(QDate day);
} // namespace working_days
