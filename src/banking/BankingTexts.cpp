#include "BankingTexts.h"

#include "Dates.h"
#include "Money.h"

#include <QDateTime>

namespace banking_texts {

QString orDash(const QJsonValue& value) {
    const QString text = value.isDouble() ? QString::number(value.toInteger()) : value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString amountOrDash(const QJsonValue& amount) {
    const auto money = Money::fromJson(amount);
    return money && money->cents() > 0 ? money->display() : QStringLiteral("-");
}

QString balance(const QJsonValue& amount) {
    const auto money = Money::fromJson(amount);
    return money ? money->display() : QStringLiteral("-");
}

QString stamp(const QJsonValue& utc) {
    const QDateTime t = QDateTime::fromString(utc.toString(), Qt::ISODateWithMs);
    if (!t.isValid()) return "Never";
    const QDateTime local = t.toLocalTime();
    return dates::shown(local.date()) + ", " + local.toString("HH:mm");
}

QString pendingTitle(qint64 n) {
    return QStringLiteral("%1 Pending Transaction%2 Need Allocation").arg(n).arg(n == 1 ? "" : "s");
}

QString bankLabel(const QJsonObject& bank) {
    const QString shortName = bank.value("short_name").toString();
    const QString code = bank.value("code").toString();
    return (shortName.isEmpty() ? bank.value("name").toString() : shortName) +
           (code.isEmpty() ? QString() : " (" + code + ")");
}

} // namespace banking_texts
