#pragma once
#include "PayslipBuilder.h"

#include <QJsonObject>
#include <QList>

// Processing a draft run: one payslip per active employee with the approved overtime and
// commissions of the period, which the run then holds locked. All of it is one transaction
// that starts by checking the run is a draft, so a run is processed once however many callers
// press "Process" at once; the others get the 409 a repeat gets.
namespace run_processing {
struct Outcome {
    int created = 0;
    Money gross, deductions, leaveDeductions, net, employer;
    QList<qint64> payslipIds;
};
// The employees a run of this period pays, as the payslip builder needs them.
QList<EmployeePay> employeesFor(qint64 portfolioId, const RunPeriod& period);
Outcome process(qint64 portfolioId, qint64 runId);
// Whether the portfolio pays SDL (off until an administrator turns it on).
bool sdlRegistered(qint64 portfolioId);
} // namespace run_processing
