#include "Formats.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <cmath>

namespace formats {
namespace {
const QChar kSpace(0x00A0); // no break inside an amount

QString symbol(const QString& currency) {
    static const QHash<QString, QString> symbols = {{"ZAR", "R"}, {"USD", "US$"}, {"EUR", "€"}, {"GBP", "£"}};
    return symbols.value(currency.toUpper(), currency.toUpper());
}

QString grouped(double amount, int decimals) {
    const QString fixed = QString::number(std::fabs(amount), 'f', decimals);
    const QString whole = fixed.section('.', 0, 0);
    QString out;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) out += kSpace;
        out += whole[i];
    }
    if (decimals > 0) out += ',' + fixed.section('.', 1, 1);
    return out;
}

QString withSymbol(double amount, int decimals, const QString& currency) {
    const bool negative = amount < 0 && QString::number(std::fabs(amount), 'f', decimals).toDouble() != 0;
    return (negative ? "-" : "") + symbol(currency) + kSpace + grouped(amount, decimals);
}

QDateTime parse(const QString& text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) t = QDateTime(QDate::fromString(text.left(10), "yyyy-MM-dd"), QTime(0, 0));
    return t;
}
} // namespace

QString money(double amount, const QString& currency) { return withSymbol(amount, 2, currency); }
QString wholeMoney(double amount, const QString& currency) { return withSymbol(std::round(amount), 0, currency); }

double amount(const QJsonValue& value) {
    if (value.isDouble()) return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    return 0;
}

QString shortDate(const QString& text) {
    const QDateTime t = parse(text);
    if (!t.isValid()) return {};
    const QDate d = text.size() > 10 ? t.toLocalTime().date() : t.date();
    return QLocale(QLocale::English, QLocale::SouthAfrica).toString(d, "d MMM yyyy");
}

QString dateTime(const QString& text) {
    const QDateTime t = parse(text);
    if (!t.isValid()) return {};
    return QLocale(QLocale::English, QLocale::SouthAfrica).toString(t.toLocalTime(), "d MMM yyyy, HH:mm");
}

QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }

} // namespace formats
