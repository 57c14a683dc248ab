#pragma once
#include <QString>
#include <optional>

// The rules of the sign-up form, free of widgets so they are tested alone.
namespace registration {
struct Form {
    QString firstName, lastName, email, phone, countryCode; // countryCode "" means Auto
    QString password, confirmation;
    bool agreed = false;
};

bool isEmail(const QString& text);
// At least 8 characters with a lower-case letter, an upper-case letter, a digit and a character that is
// neither.
bool isStrongPassword(const QString& password);

// Blanks, "-", "(" and ")" dropped; a leading "+" kept; other non-digits dropped; at most 16 digits.
QString cleanPhone(const QString& typed);
// The country code for this machine: its time zone, else its language's region; 27 by default.
QString detectCountryCode(const QString& timeZone, const QString& region);
// "+" and up to 16 digits, or nothing when the number cannot be put into international form.
std::optional<QString> internationalPhone(const QString& typed, const QString& chosenCode,
                                          const QString& detectedCode);

// The first failing check's message, or "" when the step passes.
QString stepOneError(const Form& form);
QString stepTwoError(const Form& form, const QString& detectedCode);

// The ten fixed country codes offered, with their country names.
const QList<QPair<QString, QString>>& countryCodes();
} // namespace registration
