#include "StatementDate.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace statement_date {
namespace {

QDate made(int y, int m, int d) {
    if (y < 1900 || y > 2100) return {};
    return QDate::isValid(y, m, d) ? QDate(y, m, d) : QDate();
}

// Two numbers that may be day and month in either order: day first unless that cannot be.
QDate dayMonth(int a, int b, int y) {
    if (a > 12 && b <= 12) return made(y, b, a);
    if (b > 12 && a <= 12) return made(y, a, b);
    const QDate dayFirst = made(y, b, a);
    return dayFirst.isValid() ? dayFirst : made(y, a, b);
}

int monthOf(QStringView word) {
    static const QStringList names = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
    return names.indexOf(word.left(3).toString().toLower()) + 1; // 0 when none
}

// A written year: two digits are this century below 50, the last one from 50.
int writtenYear(int y) {
    return y >= 100 ? y : (y < 50 ? 2000 + y : 1900 + y);
}

QString unquoted(QStringView text) {
    QString s = text.trimmed().toString();
    for (const QChar q : {QChar('\''), QChar('"')})
        if (s.size() >= 2 && s.startsWith(q) && s.endsWith(q)) s = s.mid(1, s.size() - 2).trimmed();
    return s;
}

} // namespace

QDate read(QStringView text, const QDate& today) {
    const QString s = unquoted(text);
    if (s.isEmpty()) return {};
    using RE = QRegularExpression;
    static const RE ymd(R"(^(\d{4})([-/.])(\d{1,2})\2(\d{1,2})(?:[ T].*)?$)");
    static const RE compact(R"(^(\d{4})(\d{2})(\d{2})$)");
    static const RE numeric(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{2,4})$)");
    static const RE dayName(R"(^(\d{1,2})\s+([A-Za-z]{3,})\.?,?\s+'?(\d{2,4})$)");
    static const RE nameDay(R"(^([A-Za-z]{3,})\.?\s+(\d{1,2}),?\s+'?(\d{2,4})$)");
    static const RE shortNumeric(R"(^(\d{1,2})[/.-](\d{1,2})$)");
    static const RE shortDayName(R"(^(\d{1,2})\s+([A-Za-z]{3,})'?$)");
    static const RE shortNameDay(R"(^([A-Za-z]{3,})\s+(\d{1,2})'?$)");
    static const RE serial(R"(^\d+(\.\d+)?$)");
    QRegularExpressionMatch m;
    auto num = [&m](int i) { return m.captured(i).toInt(); };
    if ((m = ymd.match(s)).hasMatch()) return made(num(1), num(3), num(4));
    if ((m = compact.match(s)).hasMatch()) return made(num(1), num(2), num(3));
    if ((m = numeric.match(s)).hasMatch())
        return dayMonth(num(1), num(3), num(4) < 100 ? 2000 + num(4) : num(4));
    if ((m = dayName.match(s)).hasMatch())
        return monthOf(m.captured(2)) ? made(writtenYear(num(3)), monthOf(m.captured(2)), num(1)) : QDate();
    if ((m = nameDay.match(s)).hasMatch())
        return monthOf(m.captured(1)) ? made(writtenYear(num(3)), monthOf(m.captured(1)), num(2)) : QDate();
    if ((m = shortNumeric.match(s)).hasMatch()) return dayMonth(num(1), num(2), today.year());
    if ((m = shortDayName.match(s)).hasMatch())
        return monthOf(m.captured(2)) ? made(today.year(), monthOf(m.captured(2)), num(1)) : QDate();
    if ((m = shortNameDay.match(s)).hasMatch())
        return monthOf(m.captured(1)) ? made(today.year(), monthOf(m.captured(1)), num(2)) : QDate();
    if (serial.match(s).hasMatch()) {
        const qint64 days = s.section('.', 0, 0).toLongLong();
        if (days > 1000 && days < 100000) return QDate(1899, 12, 30).addDays(days);
        return {};
    }
    // A date-time as ISO or in words ("Fri, 7 Mar 2025 10:00:00 +0200").
    if (s.contains('\'') || !(s.contains(RE("[A-Za-z]")) || s.contains(RE(R"(^\d{4})")))) return {};
    for (const auto format : {Qt::ISODate, Qt::RFC2822Date, Qt::TextDate}) {
        const QDate d = QDateTime::fromString(s, format).date();
        if (d.isValid()) return made(d.year(), d.month(), d.day());
    }
    return {};
}

} // namespace statement_date
