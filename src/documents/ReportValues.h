#pragma once
#include <QDateTime>
#include <QJsonValue>
#include <QString>

// How business report PDFs write their values.
namespace report_values {
// "Mar 15, 2025, 02:05 PM".
QString dateTime(const QDateTime& t);
// A number with thousands grouping ("1 234 567", "1 234,5").
QString grouped(double value);
// Money in the report's currency: en-ZA for ZAR ("R 1 234,50"), en-US otherwise; a code the
// formatter refuses gives the plain number.
QString money(const QJsonValue& value, const QString& currency);
// A value of the generic dump: "—" for nothing, grouped numbers, "Yes"/"No", dates with time,
// trimmed text, "{n} items" for a list, "{n} fields" for an object.
QString dumpValue(const QJsonValue& value);
// "total_billed" → "Total Billed".
QString humanised(const QString& key);
// A number read from JSON, from a number or its text; 0 otherwise.
double number(const QJsonValue& value);
} // namespace report_values
