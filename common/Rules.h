#pragma once
#include <QString>
#include <optional>

// Rules the program and the service must apply alike, kept once for both.
namespace rules {
// At least 8 characters with a lower-case letter, an upper-case letter, a
// digit and a character that is neither letter nor digit.
bool isStrongPassword(const QString& password);
QString passwordMessage();
// "" passes; a bare domain gets "https://"; nothing when not a web address.
std::optional<QString> normaliseWebsite(const QString& value);
} // namespace rules
