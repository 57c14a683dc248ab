#include "Formats.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace formats {
namespace {
QDateTime parse(const QString& text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) t = QDateTime(QDate::fromString(text.left(10), "yyyy-MM-dd"), QTime(0, 0));
    return t;
}
} // namespace

QString shortDate(const QString& text) {
    const QDateTime t = parse(text);
    if (!t.isValid()) return {};
    const QDate d = text.size() > 10 ? t.toLocalTime().date() : t.date();
    return dates::shown(d);
}

QString dateTime(const QString& text) {
    const QDateTime t = parse(text);
    if (!t.isValid()) return {};
    return QLocale(QLocale::English, QLocale::SouthAfrica).toString(t.toLocalTime(), "d MMM yyyy, HH:mm");
}

QString rate(Decimal percentage) {
    return QString::number(percentage.toDouble(), 'f', 1).replace('.', ',') + '%';
}

QString today() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}

} // namespace formats
