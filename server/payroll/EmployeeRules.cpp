#include "EmployeeRules.h"

#include <QRegularExpression>

namespace employee_rules {

bool luhn(const QString& digits) {
    int sum = 0;
    bool twice = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int d = digits.at(i).digitValue();
        if (d < 0 || digits.at(i).unicode() > '9') return false;
        const int added = twice ? d * 2 : d;
        sum += added > 9 ? added - 9 : added;
        twice = !twice;
    }
    return !digits.isEmpty() && sum % 10 == 0;
}

namespace {
bool allDigits(const QString& text, qsizetype length) {
    static const QRegularExpression digits("^[0-9]+$");
    return text.size() == length && digits.match(text).hasMatch();
}
} // namespace

bool looksLikeIdentityNumber(const QString& text) {
    return allDigits(text, 13);
}

std::optional<QDate> identityBirthDate(const QString& id, const QDate& today) {
    if (!allDigits(id, 13) || !luhn(id)) return std::nullopt;
    if (id.at(10) != '0' && id.at(10) != '1' && id.at(10) != '2') return std::nullopt;
    const int yy = id.left(2).toInt(), month = id.mid(2, 2).toInt(), day = id.mid(4, 2).toInt();
    const int century = yy > today.year() % 100 ? 1900 : 2000;
    const QDate born(century + yy, month, day);
    if (!born.isValid() || born > today) return std::nullopt;
    return born;
}

bool isIncomeTaxReference(const QString& text) {
    return allDigits(text, 10) && QStringLiteral("01239").contains(text.at(0)) && luhn(text);
}

bool isPayeReference(const QString& text) {
    return allDigits(text, 10) && text.at(0) == '7' && luhn(text);
}

bool isUifReference(const QString& text) {
    static const QRegularExpression labour("^[0-9]{7}/[0-9]$");
    if (labour.match(text).hasMatch()) return true;
    return text.size() == 10 && text.at(0).toUpper() == 'U' && isPayeReference('7' + text.mid(1));
}

bool isEmployeeCode(const QString& text) {
    static const QRegularExpression code("^[A-Za-z0-9][A-Za-z0-9._/-]{0,29}$");
    return code.match(text).hasMatch();
}

QString bankAccountDigits(const QString& text) {
    QString digits = text;
    digits.remove(' ').remove('-');
    static const QRegularExpression account("^[0-9]{6,16}$");
    return account.match(digits).hasMatch() ? digits : QString();
}

} // namespace employee_rules
