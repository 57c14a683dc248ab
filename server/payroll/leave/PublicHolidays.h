#pragma once
#include <QDate>
#include <QList>
#include <QString>

// South Africa's public holidays, year by year: the list of the Public Holidays Act 36 of 1994 with
// its rule that a holiday on a Sunday gives the Monday after it (s 2(1)), and the days the President
// declared on top of it (election days, the Tuesday after a Sunday Christmas).
namespace public_holidays {
struct Holiday {
    QDate day;
    QString name;
};
// The year's holidays in date order, each Monday that a Sunday holiday gives among them.
QList<Holiday> of(int year);
bool isHoliday(QDate day);
} // namespace public_holidays
