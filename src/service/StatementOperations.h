#pragma once
#include "ServiceResult.h"

#include <QString>

class ServiceClient;
class QObject;

// The financial statements of a portfolio. Each answers the service's envelope unchanged.
namespace statement_ops {
void getBalanceSheet(ServiceClient& c, qint64 pid, const QString& asOfDate, QObject* ctx, ServiceCallback done);
// No query when either date is missing: the service answers the current financial year.
void getProfitLoss(ServiceClient& c, qint64 pid, const QString& startDate, const QString& endDate, QObject* ctx, ServiceCallback done);
void getTrialBalance(ServiceClient& c, qint64 pid, const QString& asOfDate, QObject* ctx, ServiceCallback done);
} // namespace statement_ops
