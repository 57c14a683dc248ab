#pragma once
#include "Money.h"

#include <QList>
#include <QString>

// One payslip's figures as the employee's tax certificate (IRP5) groups them.
struct CertificateLine {
    Money income; // regular pay other than commission
    Money commission;
    Money annualPayment; // bonus and other irregular pay
    Money pension;       // the employee's retirement-fund contributions
    Money medical;       // the employee's medical-scheme contributions
    Money paye, medicalCredit, uifEmployee, uifEmployer, sdl;
};

struct SourceCode {
    int code = 0;
    QString description;
    Money amount;
};

namespace irp5 {
// The year's totals under SARS's source codes: 3601 income, 3605 annual payment, 3606 commission,
// 3699 gross remuneration, 4001 pension, 4005 medical, 4102 PAYE, 4116 medical credit,
// 4141 UIF (employee and employer), 4142 SDL, 4149 total of 4102, 4141 and 4142. Codes with
// nothing in them are left out, except 3699 and 4149.
QList<SourceCode> sourceCodes(const QList<CertificateLine>& lines);
} // namespace irp5
