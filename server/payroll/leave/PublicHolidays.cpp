#include "PublicHolidays.h"

#include "payroll/tax/WorkingDays.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace {
struct Named {
    int month, day;
    const char* name;
};
// Schedule 1 of the Act.
constexpr std::array<Named, 10> kFixed{{{1, 1, "New Year's Day"},
                                        {3, 21, "Human Rights Day"},
                                        {4, 27, "Freedom Day"},
                                        {5, 1, "Workers' Day"},
                                        {6, 16, "Youth Day"},
                                        {8, 9, "National Women's Day"},
                                        {9, 24, "Heritage Day"},
                                        {12, 16, "Day of Reconciliation"},
                                        {12, 25, "Christmas Day"},
                                        {12, 26, "Day of Goodwill"}}};

// Days declared under s 2A of the Act, by year (Government Gazette notices).
struct Declared {
    int year, month, day;
    const char* name;
};
constexpr std::array<Declared, 5> kDeclared{{{2016, 8, 3, "Local government elections"},
                                             {2019, 5, 8, "National and provincial elections"},
                                             {2021, 11, 1, "Local government elections"},
                                             {2022, 12, 27, "Public holiday (Christmas on a Sunday)"},
                                             {2024, 5, 29, "National and provincial elections"}}};

QList<public_holidays::Holiday> build(int year) {
    QList<public_holidays::Holiday> named;
    for (const Named& n : kFixed)
        named.append({QDate(year, n.month, n.day), n.name});
    const QDate easter = working_days::easterSunday(year);
    named.append({easter.addDays(-2), "Good Friday"});
    named.append({easter.addDays(1), "Family Day"});
    QList<public_holidays::Holiday> all = named;
    for (const auto& h : named)
        if (h.day.dayOfWeek() == Qt::Sunday) all.append({h.day.addDays(1), h.name + " (observed)"});
    for (const Declared& d : kDeclared)
        if (d.year == year) all.append({QDate(d.year, d.month, d.day), d.name});
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.day < b.day; });
    return all;
}
} // namespace

namespace public_holidays {
QList<Holiday> of(int year) {
    thread_local QHash<int, QList<Holiday>> years;
    auto it = years.find(year);
    if (it == years.end()) it = years.insert(year, build(year));
    return *it;
}

bool isHoliday(QDate day) {
    if (!day.isValid()) return false;
    for (const Holiday& h : of(day.year()))
        if (h.day == day) return true;
    return false;
}
} // namespace public_holidays
