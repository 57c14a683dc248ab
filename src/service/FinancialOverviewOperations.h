#pragma once
#include "Reply.h"

#include <QJsonObject>
#include <QString>

class ServiceClient;
class QObject;

// The bookkeeping home's and the financial overview's calls: a year's overview, whether a
// financial year can be set up, and saving a year or the portfolio's cycle.
namespace financial_overview_ops {

// GET /bookkeeping/financial-overview?year=…, naming the portfolio by `portfolio_id`.
void getFinancialOverview(ServiceClient& c, qint64 pid, int year, QObject* ctx, ReplyCallback done);
void getFinancialPeriodAvailability(ServiceClient& c, qint64 pid, int year, QObject* ctx, ReplyCallback done);
// Creates the year (id 0) or updates the financial year `id`; `body` holds year, period_name,
// start_date and end_date.
void upsertFinancialPeriod(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                           ReplyCallback done);
// The overview's cycle: created with the portfolio in the body, or updated by id.
void saveFinancialCycle(ServiceClient& c, qint64 pid, qint64 id, const QJsonObject& body, QObject* ctx,
                        ReplyCallback done);

} // namespace financial_overview_ops
