#pragma once
#include "Reply.h"
#include "ServiceResult.h"

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

class ServiceClient;
class QObject;

// Payroll runs, payslips and the statutory filing figures. Each answers the service's envelope
// unchanged, except the PDF, which answers its bytes in `raw`.
namespace payroll_run_ops {
// page, limit and status, each only when set in `query`.
void getPayrollRuns(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx, ServiceCallback done);
void createPayrollRun(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx,
                      ServiceCallback done);
void getPayrollRun(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done);
// options: send_emails, attach_pdf (an empty object by default).
void processPayrollRun(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& options, QObject* ctx,
                       ServiceCallback done);
void approvePayrollRun(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                       ServiceCallback done);
void markPayrollRunPaid(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                        ServiceCallback done);
void cancelPayrollRun(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done);
void reopenPayrollRun(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done);

// The bonuses entered on a draft run (`bonuses`: employee_id, employee_code, amount, description),
// and one employee's bonus set (amount, description; an amount of 0 removes it).
void getRunBonuses(ServiceClient& c, qint64 pid, qint64 runId, QObject* ctx, ReplyCallback done);
void setRunBonus(ServiceClient& c, qint64 pid, qint64 runId, const QString& employeeKey,
                 const QJsonObject& body, QObject* ctx, ReplyCallback done);

// An employee's overtime and commissions for a period (from, to), as the processing checklist reads them.
void listEmployeeOvertime(ServiceClient& c, qint64 pid, const QString& key, const QUrlQuery& query,
                          QObject* ctx, ServiceCallback done);
void listEmployeeCommissions(ServiceClient& c, qint64 pid, const QString& key, const QUrlQuery& query,
                             QObject* ctx, ServiceCallback done);

// page and per_page.
void getEmployeePayslips(ServiceClient& c, qint64 pid, const QString& key, const QUrlQuery& query,
                         QObject* ctx, ServiceCallback done);
// page and limit.
void getPayslips(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx, ServiceCallback done);
void getPayslip(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done);
void getPayslipDetails(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done);
// page, limit, run_id and run_number, each only when set (run keys only when not blank).
void getPayslipDrafts(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx,
                      ServiceCallback done);
// The file's bytes in `raw`; a refusal fails with the JSON `message` or `error` of the answer, else its
// text, else "HTTP {status}".
void getPayslipPdf(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ServiceCallback done);
// options: attach_pdf, async (an empty object by default).
void sendPayslipEmail(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& options, QObject* ctx,
                      ServiceCallback done);
// A scheduler's call; no screen makes it.
void processPayslipEmailQueue(ServiceClient& c, qint64 pid, const QString& token, QObject* ctx,
                              ServiceCallback done);

// The month's EMP201 figures (year, month) and the tax year's certificate figures (tax_year: the
// year it starts in); format "csv" answers the file's bytes in `raw`.
void getEmp201(ServiceClient& c, qint64 pid, int year, int month, QObject* ctx, ServiceCallback done);
void getTaxCertificates(ServiceClient& c, qint64 pid, int taxYear, QObject* ctx, ServiceCallback done);
void downloadFilingCsv(ServiceClient& c, qint64 pid, const QString& pathAndQuery, QObject* ctx,
                       ServiceCallback done);
} // namespace payroll_run_ops
