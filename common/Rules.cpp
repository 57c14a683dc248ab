#include "Rules.h"

#include <QRegularExpression>

namespace rules {

bool isStrongPassword(const QString& password) {
    if (password.size() < 8) return false;
    bool lower = false, upper = false, digit = false, other = false;
    for (const QChar c : password) {
        if (c.isLower())
            lower = true;
        else if (c.isUpper())
            upper = true;
        else if (c.isDigit())
            digit = true;
        else if (!c.isLetter())
            other = true;
    }
    return lower && upper && digit && other;
}

QString passwordMessage() {
    return "Password must be at least 8 characters with uppercase, lowercase, number, and special character";
}

std::optional<QString> normaliseWebsite(const QString& value) {
    QString v = value.trimmed();
    if (v.isEmpty()) return QString();
    if (!v.startsWith("http://", Qt::CaseInsensitive) && !v.startsWith("https://", Qt::CaseInsensitive))
        v = "https://" + v;
    static const QRegularExpression shape(
        "^https?://([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,}(:[0-9]{1,5})?(/\\S*)?$",
        QRegularExpression::CaseInsensitiveOption);
    if (!shape.match(v).hasMatch()) return std::nullopt;
    return v;
}

std::optional<QString> vatNumber(const QString& typed) {
    QString digits = typed;
    digits.remove(' ');
    static const QRegularExpression form("^4\\d{9}$");
    if (!form.match(digits).hasMatch()) return std::nullopt;
    return digits;
}

QString vatNumberMessage() {
    return QStringLiteral("A VAT number has ten digits and starts with 4, such as 4123456789.");
}

QString shownPhone(const QString& typed) {
    QString digits;
    for (QChar c : typed)
        if (c.isDigit()) digits += c;
    const QString trimmed = typed.trimmed();
    QString national; // the nine digits after the country code
    if (trimmed.startsWith('+') || trimmed.startsWith("00")) {
        if (trimmed.startsWith("00")) digits.remove(0, 2);
        if (!digits.startsWith("27")) return trimmed;
        national = digits.mid(2);
        if (national.size() == 10 && national.startsWith('0')) national.remove(0, 1); // "+27 (0)82 …"
    } else if (digits.size() == 10 && digits.startsWith('0')) {
        national = digits.mid(1);
    } else if (digits.size() == 11 && digits.startsWith("27")) {
        national = digits.mid(2);
    }
    if (national.size() != 9) return trimmed;
    return QStringLiteral("+27 %1 %2 %3").arg(national.left(2), national.mid(2, 3), national.mid(5));
}

bool isPostalCode(const QString& typed) {
    static const QRegularExpression form("^\\d{4}$");
    return form.match(typed.trimmed()).hasMatch();
}

} // namespace rules
