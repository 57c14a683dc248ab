#include "PayrollAnalyticsOperations.h"

#include "ServiceClient.h"

#include <QUrlQuery>

namespace payroll_analytics_ops {
QString buildPayrollAnalyticsQuery(const Filter& f) {
    const bool range = !f.startDate.isEmpty() && !f.endDate.isEmpty();
    QUrlQuery q;
    const QList<QPair<QString, QString>> items{{"start_date", range ? f.startDate : QString()},
                                               {"end_date", range ? f.endDate : QString()},
                                               {"year", range ? QString() : f.year},
                                               {"month", range ? QString() : f.month}};
    for (const auto& [key, value] : items)
        if (!value.isEmpty()) q.addQueryItem(key, value);
    return q.isEmpty() ? QString() : '?' + q.toString(QUrl::FullyEncoded);
}

void getPayrollAnalytics(ServiceClient& c, qint64 pid, const QString& tab, const QString& query, QObject* ctx,
                         ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/payroll/analytics/%2").arg(pid).arg(tab) + query, {}, ctx,
              Reply::reader(std::move(done)));
}
} // namespace payroll_analytics_ops
