#pragma once
#include <QJsonArray>
#include <QJsonObject>

// Figures computed from every invoice of a portfolio in SQL, never from one
// page of them: the invoice list's cards and charts, the portfolio's stats,
// and the clients' totals, aging, top customers and recency.
namespace invoice_figures {

// The invoice list's figures by common/InvoiceState's rule: "figures" (total_revenue and
// paid_this_month: money received, all time and by payment date this month; outstanding and
// overdue: balances due), "status_counts" by shown status (partially_paid too), "status_amounts"
// (received, owed late, owed not yet due), "monthly" (twelve months of the current year, paid
// and unpaid by issue date) and "year".
QJsonObject portfolioSummary(qint64 portfolioId);

// The portfolio detail's stats (total_invoices, total_revenue, pending_amount,
// overdue_amount) and its latest invoices and clients as recent activity.
QJsonObject portfolioStats(qint64 portfolioId);
QJsonArray recentActivity(qint64 portfolioId);
// Select-list columns giving invoice_count and revenue_cents (the money received) of the
// portfolio in `portfolioColumn` ("p.id"), for a portfolio list row.
QString portfolioListColumns(const QString& portfolioColumn);
// The row's total_revenue as shown, from revenue_cents.
QString revenue(const QJsonObject& row);

} // namespace invoice_figures
