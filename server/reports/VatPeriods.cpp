#include "VatPeriods.h"

#include <QJsonObject>

namespace vat_periods {
namespace {
struct Cycle {
    int months;   // the period's length
    int endMonth; // one month a period ends in (1 to 12)
};
Cycle cycleOf(const QString& category) {
    if (category == "B") return {2, 2};
    if (category == "C") return {1, 1};
    if (category == "D") return {6, 2};
    return {2, 1};
}
QString monthText(const QDate& d) {
    static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1 %2").arg(names[d.month() - 1]).arg(d.year());
}
} // namespace

Period holding(const QString& category, const QDate& day) {
    const Cycle c = cycleOf(category);
    const int index = day.year() * 12 + day.month() - 1; // months since year 0
    const int ahead = ((c.endMonth - 1 - index) % c.months + c.months) % c.months;
    const int end = index + ahead;
    const QDate endMonth(end / 12, end % 12 + 1, 1);
    return {endMonth.addMonths(1 - c.months), endMonth.addMonths(1).addDays(-1)};
}

QJsonArray recent(const QString& category, const QDate& day, int count) {
    QJsonArray out;
    Period p = holding(category, day);
    for (int i = 0; i < count; ++i) {
        const QString label = p.start.month() == p.end.month() && p.start.year() == p.end.year()
                                  ? monthText(p.start)
                                  : monthText(p.start) + " – " + monthText(p.end);
        out.append(QJsonObject{{"start", p.start.toString("yyyy-MM-dd")},
                               {"end", p.end.toString("yyyy-MM-dd")},
                               {"label", label}});
        p = holding(category, p.start.addDays(-1));
    }
    return out;
}

} // namespace vat_periods
