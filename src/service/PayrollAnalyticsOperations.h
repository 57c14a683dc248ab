#pragma once
#include "Reply.h"

#include <QString>

class ServiceClient;
class QObject;

// The payroll analytics of a period, one call per tab.
namespace payroll_analytics_ops {
struct Filter {
    QString year, month, startDate, endDate;
};
// "?start_date=…&end_date=…" when both dates are set, else "?year=…&month=…"; each key only when
// set; "" when nothing is.
QString buildPayrollAnalyticsQuery(const Filter& f);
// tab: employees, deductions, allowances, leaves, contributions or payslips.
void getPayrollAnalytics(ServiceClient& c, qint64 pid, const QString& tab, const QString& query, QObject* ctx,
                         ReplyCallback done);
} // namespace payroll_analytics_ops
