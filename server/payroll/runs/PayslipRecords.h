#pragma once
#include "http/Request.h"

#include <QJsonObject>
#include <QString>

// Payslips as the program reads them: the flat figures, the totals object, and the lines
// (earnings, deductions, employer contributions, overtime and commissions taken up).
namespace payslip_records {
// The payslip with its lines; 404 for another portfolio's, or a voided one unless asked for.
QJsonObject payslip(qint64 portfolioId, qint64 payslipId);
// The page of payslips: of one employee (row id), of one run, the drafts, or all; newest first.
struct Filter {
    qint64 employeeRowId = 0;
    qint64 runId = 0;
    QString runNumber;
    bool draftsOnly = false;    // payslips of runs awaiting approval, or not yet e-mailed
    bool includeVoided = false; // the history of a reopened run
};
QJsonObject list(const Request& request, qint64 portfolioId, const Filter& filter);
// Records the outcome of an e-mail: "queued", "sent", "failed".
void setEmailStatus(qint64 payslipId, const QString& status);
// The live payslips waiting for their e-mail.
QList<qint64> queued(qint64 portfolioId);
} // namespace payslip_records
