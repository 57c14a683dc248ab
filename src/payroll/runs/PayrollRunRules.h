#pragma once
#include "Money.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the payroll run screens decide without the service: how a status reads and what it
// offers, which runs a date range shows, which overtime and commission entries still wait for
// approval, who counts as active, and the payslip figures shown when a payslip lacks totals.
namespace payroll_run_rules {
QString statusKey(const QString& status); // lower-cased and trimmed
// "Pending Approval" from "pending_approval"; "—" when empty.
QString statusLabel(const QString& status);
// The badge's tone: "muted" (draft, unknown), "warn" (processing, pending), "good" (approved,
// complete, paid), "alarm" (cancelled).
QString statusTone(const QString& status);
// The actions the runs screen offers for a status, in order ("Process", "Cancel", …).
QStringList actionsFor(const QString& status);
// "#12": the run number, else the id.
QString runNumber(const QJsonObject& run);
// A run's span (period, else payment date, else creation) meets [from, to]; a missing bound or an
// unreadable date shows the run.
bool overlaps(const QJsonObject& run, const QDate& from, const QDate& to);
// "Page 1 of 3 • Total 42"
QString pageLine(int page, int pages, qint64 total);
// "1 result", "3 results"
QString resultCount(qsizetype n);
// The payment date to mark paid with: the run's, else today.
QString paidOn(const QJsonObject& run, const QDate& today);

// Overtime and commission entries: the list in a reply (items, else overtime or commissions, of
// data, else message, else the reply, or that payload itself when it is a list).
QJsonArray entriesOf(const QJsonObject& reply, const QString& listKey);
bool isApproved(const QJsonObject& entry);
// Not approved and not yet taken up by a run.
bool isUnapproved(const QJsonObject& entry);
// Status (default active) none of inactive, terminated, archived, deleted.
bool isActive(const QJsonObject& employee);
// Salary (else basic_salary) not a number above 0.
bool missingSalary(const QJsonObject& employee);
// Full name, else code, else id, else "Employee".
QString employeeName(const QJsonObject& employee);
// employee_id when set, else the numeric id.
QString employeeKey(const QJsonObject& employee);

// The payment alert's badge in the processing summary.
QString alertBadge(const QJsonObject& alert);

// The figures of the payslip view and its printed page.
struct PayslipFigures {
    Money basic, gross, totalDeductions, net;
    struct Line {
        QString name;
        bool percent = false;
        bool grossBasis = false;
        QString value; // as configured: "15" (per cent) or "250.00" (rand)
        Money amount;
    };
    QList<Line> deductions;
};
PayslipFigures payslipFigures(const QJsonObject& payslip);
// A number read leniently: text parsed as a decimal; anything unreadable counts as absent.
std::optional<Money> amountOf(const QJsonValue& value);
// "01–30 Jun 2026" within a month, else "28 May 2026 — 03 Jun 2026".
QString periodText(const QString& start, const QString& end);
} // namespace payroll_run_rules
