#pragma once
#include <QJsonValue>
#include <QString>
#include <optional>

// Amounts travel as numbers or decimal text and are stored as whole cents.
namespace money {
// Cents from a JSON number or decimal text with at most two decimals; nothing when unreadable.
std::optional<qint64> cents(const QJsonValue& value);
// Cents as a JSON number of rand with two decimals (123456 → 1234.56).
double rand(qint64 cents);
// "1234.56"
QString text(qint64 cents);
} // namespace money
