#pragma once
#include "Money.h"

#include <QDate>
#include <QList>

// What an employer declares and pays to SARS each month on the EMP201.
struct StatutoryLine {
    QDate payDate;
    Money paye, uifEmployee, uifEmployer, sdl;
};

struct Emp201 {
    int year = 0, month = 0; // the month of the pay dates
    int payslips = 0;
    Money paye, uifEmployee, uifEmployer, uif, sdl, total;
    QDate dueDate;
};

namespace emp201 {
// The 7th of the next month, or the last working day before it when the 7th is not one.
QDate dueDate(int year, int month);
// The month's figures from the payslips paid in it (others are left out).
Emp201 summarise(int year, int month, const QList<StatutoryLine>& lines);
} // namespace emp201
