#pragma once
#include <QDate>
#include <QStringView>

// The dates bank statements and spreadsheets write, read into one date: "2025-03-07",
// "2025/3/7 10:15", "20250307", "07/03/2025" (day first unless the first number cannot be a
// month), "15.03.25", "7 Mar '99", "March 7, 2025", "7/3" and "7 March" (this year), spreadsheet
// serial numbers ("45000" is 15 March 2023), and ISO or written date-times. Only years 1900 to
// 2100 and days the month has; anything else is an invalid QDate.
namespace statement_date {
QDate read(QStringView text, const QDate& today = QDate::currentDate());
} // namespace statement_date
