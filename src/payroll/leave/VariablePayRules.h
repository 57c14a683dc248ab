#pragma once
#include "Money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Overtime and commission entries as the screens read them, with no widgets: approved, locked,
// their status text, the overtime estimate, the figures and the bulk-approval outcome. `kind` is
// "overtime" or "commissions".
namespace variable_pay_rules {
inline const QString kLockedHint = "This item is already part of a payroll run and can no longer be edited.";

bool isApproved(const QJsonObject& entry);
// A run has taken it up (`payroll_run_id` set).
bool isLocked(const QJsonObject& entry);
// Pending and unlocked: what bulk approval may send.
bool isSelectable(const QJsonObject& entry);
// "Processed", "Approved" or "Pending".
QString statusText(const QJsonObject& entry);
QString entryDate(const QJsonObject& entry); // yyyy-MM-dd, from `date` or `entry_date`
bool isFixedRate(const QJsonObject& entry);
// "R 120,00" for a fixed rate, else "1.50x".
QString rateText(const QJsonObject& entry, const QString& currency);
// fixed: hours × rate; multiplier: monthly salary ÷ 160 × hours × multiplier; half-up to the cent.
Money overtimeValue(const QJsonObject& entry, Money monthlySalary);

struct Counts {
    int total = 0, approved = 0, pending = 0, locked = 0;
};
Counts countsOf(const QJsonArray& entries);

// Active employees: status (default active) not inactive, terminated, archived or deleted.
bool isActiveEmployee(const QJsonObject& employee);
// Full name, else code, else id, else "Employee".
QString employeeName(const QJsonObject& employee);

// "{n} overtime entries were approved successfully", "{n} items failed during bulk approval".
QString bulkOutcome(const QString& kind, int sent, int failed);
// "Overtime Management" / "Commissions Management" and the lower-case name of the screen.
QString heading(const QString& kind);
} // namespace variable_pay_rules
