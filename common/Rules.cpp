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

} // namespace rules
