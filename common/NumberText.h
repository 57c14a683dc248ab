#pragma once
#include "Money.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

// Numbers as people type them in South Africa (en-ZA): a comma or a point before the decimals;
// thousands grouped by blanks, or by commas (points) when a point (comma) holds the decimals.
// A comma alone is always the decimal separator: "0,333" is a third, "1,250" one and a quarter.
namespace number_text {

// Digits and separators only (no sign, blank-free but for group blanks): whole units and the
// count of decimals ("1 234,50" → 123450, 2); nothing when unreadable or over maxDecimals.
std::optional<std::pair<__int128, int>> digits(const QString& text, int maxDecimals);

// A percentage typed with or without "%" ("15", "15%", "14,5 %"), 0 to 100 and at most
// two decimals (rates are kept in hundredths); nothing otherwise.
std::optional<Decimal> rate(QStringView text);

} // namespace number_text
