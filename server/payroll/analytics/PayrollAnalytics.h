#pragma once
#include "payroll/PayTypeRecords.h"

#include <QDate>
#include <QJsonObject>

// The portfolio's payroll figures over a period, each computed over every record of the period
// (never one page): the workforce, the deduction, allowance and contribution set-up valued by the
// valuation rule beside what the live payslips paid, the leave requests that overlap the period,
// and the payslips and runs paid in the period.
// Payslips count by their payment date; voided revisions are left out.
namespace payroll_analytics {
struct Period {
    QDate from, to;
    QString label;
    QJsonObject json() const;
};

QJsonObject employees(qint64 portfolioId, const Period& period);
// Deductions, allowances or employer contributions: per type the assignments, employees,
// estimated monthly worth and the amount paid on the period's payslips.
QJsonObject types(qint64 portfolioId, pay_type_records::Family family, const Period& period);
QJsonObject leaves(qint64 portfolioId, const Period& period);
QJsonObject payslips(qint64 portfolioId, const Period& period);
} // namespace payroll_analytics
