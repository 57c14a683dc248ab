/*
 * Adds up the month's payslip lines in whole cents to give the employer's monthly PAYE, UIF and
 * SDL figures, with the date they are due.
 */
#include "Emp201.h"

#include "WorkingDays.h"

namespace emp201 {
QDate dueDate(int year, int month) {
    // Adding a month to the 7th also carries the year: December 2025 gives 7 January 2026, which
    // is then moved back if need be.
    return working_days::onOrBefore(QDate(year, month, 7).addMonths(1));
}

Emp201 summarise(int year, int month, const QList<StatutoryLine>& lines) {
    Emp201 s;
    s.year = year;
    s.month = month;
    s.dueDate = dueDate(year, month);
    qint64 paye = 0, uifEmployee = 0, uifEmployer = 0, sdl = 0;
    for (const StatutoryLine& l : lines) {
        if (l.payDate.year() != year || l.payDate.month() != month) continue;
        ++s.payslips;
        paye += l.paye.cents();
        uifEmployee += l.uifEmployee.cents();
        uifEmployer += l.uifEmployer.cents();
        sdl += l.sdl.cents();
    }
    s.paye = Money::fromCents(paye);
    s.uifEmployee = Money::fromCents(uifEmployee);
    s.uifEmployer = Money::fromCents(uifEmployer);
    s.uif = Money::fromCents(uifEmployee + uifEmployer);
    s.sdl = Money::fromCents(sdl);
    s.total = Money::fromCents(paye + uifEmployee + uifEmployer + sdl);
    return s;
}
} // namespace emp201
