#pragma once
#include "Reply.h"

#include <QJsonObject>
#include <QString>

class ServiceClient;
class QObject;

// The business reports and the tax report of a portfolio. Each hands over the reply read once.
namespace report_ops {

// The period of a report: a preset (`range`), or both dates.
struct ReportQuery {
    QString range, from, to;
};
// "?range=…&from=…&to=…" with each key only when set, in that order; "" when none is.
QString buildReportQuery(const ReportQuery& q);

// `report` is "revenue", "invoices", "clients" or "services".
void getPortfolioReport(ServiceClient& c, qint64 pid, const QString& report, const ReportQuery& q,
                        QObject* ctx, ReplyCallback done);
// The tax report: `portfolio_id`, then start_date, end_date and date_field when set.
void getTaxReport(ServiceClient& c, qint64 pid, const QString& startDate, const QString& endDate,
                  const QString& dateField, QObject* ctx, ReplyCallback done);
// The VAT category and the tax periods it gives.
void getVatSettings(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void updateVatSettings(ServiceClient& c, qint64 pid, const QString& category, QObject* ctx,
                       ReplyCallback done);
// How an invoice is declared: "standard", "capital", "zero_rated", "export" or "exempt".
void updateVatTreatment(ServiceClient& c, qint64 pid, qint64 invoiceId, const QString& treatment,
                        QObject* ctx, ReplyCallback done);

} // namespace report_ops
