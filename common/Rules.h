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
// A South African VAT number: ten digits, the first a 4 (blanks between groups are allowed and
// dropped). Answers the digits, or nothing when it is not one.
std::optional<QString> vatNumber(const QString& typed);
QString vatNumberMessage();
// A telephone number in the one form the screens show: a South African number as
// "+27 82 555 1234" (from "082 555 1234", "27825551234", "+27 (0)82-555-1234" …), else as typed.
QString shownPhone(const QString& typed);
// A South African postal code: four digits.
bool isPostalCode(const QString& typed);
} // namespace rules
