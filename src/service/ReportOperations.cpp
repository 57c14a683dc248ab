#include "ReportOperations.h"

#include "ServiceClient.h"

#include <QUrlQuery>

namespace report_ops {

QString buildReportQuery(const ReportQuery& q) {
    QUrlQuery query;
    for (const auto& [key, value] : {std::pair{"range", q.range}, {"from", q.from}, {"to", q.to}})
        if (!value.isEmpty()) query.addQueryItem(key, value);
    const QString text = query.toString(QUrl::FullyEncoded);
    return text.isEmpty() ? QString() : "?" + text;
}

void getPortfolioReport(ServiceClient& c, qint64 pid, const QString& report, const ReportQuery& q,
                        QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/report/%2%3").arg(pid).arg(report, buildReportQuery(q)), {}, ctx,
              Reply::reader(std::move(done)));
}

void getTaxReport(ServiceClient& c, qint64 pid, const QString& startDate, const QString& endDate,
                  const QString& dateField, QObject* ctx, ReplyCallback done) {
    QUrlQuery query;
    query.addQueryItem("portfolio_id", QString::number(pid));
    for (const auto& [key, value] :
         {std::pair{"start_date", startDate}, {"end_date", endDate}, {"date_field", dateField}})
        if (!value.isEmpty()) query.addQueryItem(key, value);
    c.request(QStringLiteral("/portfolios/%1/tax/report?%2").arg(pid).arg(query.toString(QUrl::FullyEncoded)),
              {}, ctx, Reply::reader(std::move(done)));
}

void getVatSettings(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/tax/vat-settings").arg(pid), {}, ctx,
              Reply::reader(std::move(done)));
}

void updateVatSettings(ServiceClient& c, qint64 pid, const QString& category, QObject* ctx,
                       ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/tax/vat-settings").arg(pid),
              ServiceClient::json("PUT", {{"vat_category", category}}), ctx, Reply::reader(std::move(done)));
}

void updateVatTreatment(ServiceClient& c, qint64 pid, qint64 invoiceId, const QString& treatment,
                        QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/tax/invoices/%2/vat-treatment").arg(pid).arg(invoiceId),
              ServiceClient::json("PUT", {{"treatment", treatment}}), ctx, Reply::reader(std::move(done)));
}

} // namespace report_ops
