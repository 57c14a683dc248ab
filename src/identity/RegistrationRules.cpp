/*
 * Checks the sign-up form's two steps and turns a typed phone number into international form.
 * stepOneError() and stepTwoError() return the first failure, so the order of their checks decides
 * which message appears. Step one looks only at the phone's shape; step two runs it through
 * internationalPhone(), which cleans the text and adds a country code where needed. Nothing is
 * kept between calls but constant tables and patterns.
 */
#include "RegistrationRules.h"

#include "Rules.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace registration {

const QList<QPair<QString, QString>>& countryCodes() {
    static const QList<QPair<QString, QString>> codes = {
        {"27", "South Africa"}, {"1", "United States"}, {"44", "United Kingdom"}, {"234", "Nigeria"},
        {"254", "Kenya"},       {"91", "India"},        {"61", "Australia"},      {"49", "Germany"},
        {"33", "France"},       {"353", "Ireland"}};
    return codes;
}

bool isEmail(const QString& text) {
    static const QRegularExpression shape("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$");
    return shape.match(text).hasMatch();
}

bool isStrongPassword(const QString& password) {
    return rules::isStrongPassword(password);
}

// The "+" counts only before the first kept digit: "(+27) 82-1" gives "+27821". isDigit() also
// accepts digits of other scripts, so the code point test limits them to 0-9.
QString cleanPhone(const QString& typed) {
    QString out;
    int digits = 0;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c == '+' && out.isEmpty())
            out += c;
        else if (c.isDigit() && c.unicode() < 128 && digits < 16) {
            out += c;
            ++digits;
        }
    }
    return out;
}

QString detectCountryCode(const QString& timeZone, const QString& region) {
    if (timeZone == "Africa/Johannesburg" || region == "ZA") return "27";
    static const QHash<QString, QString> byRegion = {{"US", "1"},   {"CA", "1"},  {"GB", "44"}, {"NG", "234"},
                                                     {"KE", "254"}, {"IN", "91"}, {"AU", "61"}, {"DE", "49"},
                                                     {"FR", "33"},  {"IE", "353"}};
    return byRegion.value(region, "27");
}

// Traced with code 27: "082 123 4567" loses its leading zero and becomes +27821234567;
// "27821234567" already starts with a listed code and only gains the "+"; "+27821234567" returns
// as cleaned. A lone "+" or nothing but zeros gives no number.
std::optional<QString> internationalPhone(const QString& typed, const QString& chosenCode,
                                          const QString& detectedCode) {
    const QString cleaned = cleanPhone(typed);
    static const QRegularExpression already("^\\+[1-9][0-9]{0,15}$");
    if (already.match(cleaned).hasMatch()) return cleaned;
    QString digits = cleaned;
    digits.remove('+');
    if (digits.isEmpty()) return std::nullopt;
    // The user's choice wins over detection; 27 is used when both are empty.
    QString code = chosenCode.isEmpty() ? detectedCode : chosenCode;
    if (code.isEmpty()) code = "27";
    QString number;
    if (digits.startsWith('0')) {
        while (digits.startsWith('0'))
            digits.remove(0, 1);
        if (digits.isEmpty()) return std::nullopt;
        number = code + digits;
    } else {
        bool carriesCode = false;
        for (const auto& [c, name] : countryCodes())
            if (digits.startsWith(c) && digits.size() > c.size()) carriesCode = true;
        number = carriesCode ? digits : code + digits;
    }
    // Adding the code can pass 16 digits: 353 before 16 digits makes 19, of which the last three
    // are cut.
    number = number.left(16);
    if (number.startsWith('0')) return std::nullopt;
    return "+" + number;
}

QString stepOneError(const Form& f) {
    if (f.firstName.trimmed().isEmpty()) return "First name is required";
    if (f.lastName.trimmed().isEmpty()) return "Last name is required";
    if (f.email.trimmed().isEmpty()) return "Email is required";
    if (!isEmail(f.email.trimmed())) return "Please enter a valid email address";
    if (!f.phone.trimmed().isEmpty()) {
        QString p = f.phone;
        p.remove(QRegularExpression("[\\s()\\-]"));
        // Looser than step two: "000" passes here but fails there, as internationalPhone() finds
        // nothing after the zeros.
        static const QRegularExpression shape("^\\+?[0-9]{1,16}$");
        if (!shape.match(p).hasMatch()) return "Please enter a valid phone number";
    }
    return {};
}

QString stepTwoError(const Form& f, const QString& detectedCode) {
    if (f.password.isEmpty()) return "Password is required";
    if (!isStrongPassword(f.password)) return rules::passwordMessage();
    if (f.password != f.confirmation) return "Passwords do not match";
    if (!f.agreed) return "You must agree to the Terms of Service and Privacy Policy";
    // Repeats step one's checks, so this step does not rely on stepOneError() having been called.
    if (f.firstName.trimmed().isEmpty() || f.lastName.trimmed().isEmpty() || f.email.trimmed().isEmpty())
        return "Please fill in all required fields";
    if (!isEmail(f.email.trimmed())) return "Please enter a valid email address";
    if (!f.phone.trimmed().isEmpty() && !internationalPhone(f.phone, f.countryCode, detectedCode))
        return "Please enter a valid phone number.";
    return {};
}

} // namespace registration
