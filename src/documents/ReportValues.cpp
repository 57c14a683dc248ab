/*
 * Turns numbers, JSON values and keys into the text the report shows, with fixed locales so that
 * formats do not follow the computer's language. dumpValue picks a format by JSON type.
 */
#include "ReportValues.h"

#include "Money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace report_values {

QString dateTime(const QDateTime& t) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(t, "MMM d, yyyy, hh:mm AP");
}

QString grouped(double value) {
    QLocale za(QLocale::English, QLocale::SouthAfrica);
    // Whole values get no decimals; others get two, less one trailing zero: 1234.5 becomes "1
    // 234,50", then "1 234,5".
    const bool whole = value == double(qint64(value));
    QString s = za.toString(value, 'f', whole ? 0 : 2);
    if (!whole) s.remove(QRegularExpression("0$"));
    return s.replace(QChar(0xA0), ' ');
}

QString money(const QJsonValue& value, const QString& currency) {
    const QString code = currency.isEmpty() ? "ZAR" : currency.toUpper();
    if (code == "ZAR") return Money::fromJsonOrZero(value).display("ZAR").replace(QChar(0xA0), ' ');
    static const QRegularExpression iso("^[A-Z]{3}$");
    if (!iso.match(code).hasMatch()) return grouped(number(value));
    return QLocale(QLocale::English, QLocale::UnitedStates).toCurrencyString(number(value), code + " ");
}

double number(const QJsonValue& value) {
    if (value.isDouble()) return value.toDouble();
    // Text must use a decimal point: "12.5" gives 12.5, while "12,5" cannot be read and gives 0.
    if (value.isString()) return value.toString().trimmed().toDouble();
    return 0;
}

QString dumpValue(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull()) return QStringLiteral("—");
    if (value.isDouble()) return grouped(value.toDouble());
    if (value.isBool()) return value.toBool() ? "Yes" : "No";
    if (value.isArray()) return QStringLiteral("%1 items").arg(value.toArray().size());
    if (value.isObject()) return QStringLiteral("%1 fields").arg(value.toObject().size());
    const QString text = value.toString().trimmed();
    static const QRegularExpression date(R"(^\d{4}-\d{2}-\d{2}([T ].*)?$)");
    if (date.match(text).hasMatch()) {
        // Each parse is tried only if the one before failed. Text longer than a bare date is moved
        // to local time; "2025-03-15" alone stays that day's midnight.
        QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!t.isValid()) t = QDateTime::fromString(text.left(19).replace(' ', 'T'), Qt::ISODate);
        if (!t.isValid()) t = QDateTime(QDate::fromString(text.left(10), "yyyy-MM-dd"), QTime(0, 0));
        if (t.isValid()) return dateTime(text.size() > 10 ? t.toLocalTime() : t);
    }
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QString humanised(const QString& key) {
    QStringList words = key.split('_', Qt::SkipEmptyParts);
    // Empty parts were skipped, so each word has a first letter.
    for (QString& w : words)
        w[0] = w[0].toUpper();
    return words.join(' ');
}

} // namespace report_values
