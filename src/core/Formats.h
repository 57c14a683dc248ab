#pragma once
#include <QJsonValue>
#include <QString>

// How amounts and dates are shown: the "en-ZA" forms people see in South
// African business software ("R 1 234 567,50", "15 Dec 2026").
namespace formats {
// Two decimals, a space between thousands, a decimal comma, the currency's symbol in front.
QString money(double amount, const QString& currency = "ZAR");
// Whole rand, no decimals.
QString wholeMoney(double amount, const QString& currency = "ZAR");
// An amount as it arrives: a number, or decimal text; anything unreadable is 0.
double amount(const QJsonValue& value);
// "15 Dec 2026" from a date or ISO time stamp; "" when unreadable.
QString shortDate(const QString& isoDateOrTime);
// "15 Dec 2026, 14:05" in local time.
QString dateTime(const QString& isoTime);
// Today as year-month-day text, from the local calendar.
QString today();
} // namespace formats
