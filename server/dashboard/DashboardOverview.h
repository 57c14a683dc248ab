#pragma once
#include <QJsonObject>

// The start screen's summary of one portfolio, computed in SQL over all of its
// records (never over a page of them):
//   totals      invoices (issued: every status but draft), clients, projects
//   financials  billed_total, paid_total, outstanding_total, overdue_amount
//   invoices    by_status: draft, sent, pending, paid, overdue with count and amount
//   payments    this_month, by_month_current_year ("1" to "12")
//   clients     active_90d, new_30d
//   projects    active;  tasks  pending, total, completed, overdue
//   revenue     today, this_month, this_year, all_time, by_month (the last 24 months)
//   recent      invoices, payments, tasks, clients (the newest six of each)
// Drafts are not billed. Paid is what was received on issued invoices, so billed
// = paid + outstanding, and overdue is the part of outstanding that is past due.
// Revenue is money received, by the day it was received. Modules that have no
// records in this service yet (projects, tasks) count zero.
namespace dashboard {
QJsonObject overview(qint64 portfolioId);
}
