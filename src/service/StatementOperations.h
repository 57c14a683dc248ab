#pragma once
#include "Reply.h"
#include <QJsonObject>

#include <QString>

class ServiceClient;
class QObject;

// The financial statements of a portfolio. Each hands over the reply read once.
namespace statement_ops {
void getBalanceSheet(ServiceClient& c, qint64 pid, const QString& asOfDate, QObject* ctx, ReplyCallback done);
// No query when either date is missing: the service answers the current financial year.
void getProfitLoss(ServiceClient& c, qint64 pid, const QString& startDate, const QString& endDate,
                   QObject* ctx, ReplyCallback done);
void getTrialBalance(ServiceClient& c, qint64 pid, const QString& asOfDate, QObject* ctx, ReplyCallback done);
// E-mails a statement as a PDF: `name` is "balance-sheet", "profit-loss" or "trial-balance"; the body
// holds to_email, to_name, and the date (as_of_date) or the range (start_date, end_date, breakdown).
void emailStatement(ServiceClient& c, qint64 pid, const QString& name, const QJsonObject& body, QObject* ctx,
                    ReplyCallback done);
} // namespace statement_ops
