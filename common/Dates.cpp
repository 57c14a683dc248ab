#include "Dates.h"

#include <QLocale>

namespace dates {
namespace {
QString inForm(const QDate& date, const QString& form) {
    return date.isValid() ? QLocale(QLocale::English, QLocale::SouthAfrica).toString(date, form) : QString();
}
QDate fromIso(const QString& iso) {
    return QDate::fromString(iso.left(10), Qt::ISODate);
}
} // namespace

QString shown(const QDate& date) {
    return inForm(date, kShownForm);
}

QString written(const QDate& date) {
    return inForm(date, kWrittenForm);
}

QString writtenFromIso(const QString& iso) {
    const QDate d = fromIso(iso);
    return d.isValid() ? written(d) : iso;
}

QString shownFromIso(const QString& iso) {
    const QDate d = fromIso(iso);
    return d.isValid() ? shown(d) : iso;
}

} // namespace dates
