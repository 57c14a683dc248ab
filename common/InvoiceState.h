#pragma once
#include <QDate>
#include <QString>

// The one rule for what an invoice's money stands at, applied alike by the invoice list, its
// detail, the dashboard and the client figures (the service's SQL follows the same words):
// - paid: the money received (payments and credits), whatever the status says;
// - balance due: the total less what was received, never below nothing;
// - outstanding: the balance due of invoices that are neither draft nor paid (a draft is owed by
//   nobody yet);
// - overdue: an invoice that is neither draft nor paid whose due date lies before today (a
//   missing due date counts as long past);
// - part-paid: some but not all of it received, and not overdue.
namespace invoice_state {
// "draft", "sent", "pending", "partially_paid", "paid" or "overdue".
QString shown(const QString& storedStatus, qint64 totalCents, qint64 paidCents, const QDate& due,
              const QDate& today);
qint64 balanceDue(qint64 totalCents, qint64 paidCents);
// Whether its balance counts in "Outstanding".
bool owed(const QString& storedStatus);
} // namespace invoice_state
