#pragma once
#include "Money.h"
#include "Reply.h"
#include "ServiceResult.h"

#include <QJsonObject>
#include <QUrlQuery>

class ServiceClient;
class QObject;

// Clients, client reports, credits and payments. Each hands over the reply
// read once: the payload, or the refusal with its status and field errors.
namespace client_ops {
// Query keys are sent only when given. The clients are the reply's list("clients", "customers").
void getClients(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx, ReplyCallback done);
// The payload's "client" is the new client. A reply without success true fails
// with the fallback text; a failed call with its own text.
void createClient(ServiceClient& c, qint64 pid, const QJsonObject& form, QObject* ctx, ReplyCallback done);
void getClient(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done);
// Fails as createClient does.
void updateClient(ServiceClient& c, qint64 pid, qint64 cid, const QJsonObject& form, QObject* ctx,
                  ReplyCallback done);
void deleteClient(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done);
// The payload is the overview (unwrapped from "overview" when nested).
void getClientsOverview(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// The details read goes through the generic get: the payload is the service's reply.
void getClientDetails(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done);
void getClientCredits(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done);
void getClientCreditHistory(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done);
// notes are left out when empty.
void addClientCredits(ServiceClient& c, qint64 pid, qint64 cid, Money amount, const QString& notes,
                      QObject* ctx, ReplyCallback done);
void removeClientCredits(ServiceClient& c, qint64 pid, qint64 cid, Money amount, const QString& notes,
                         QObject* ctx, ReplyCallback done);
void listClientPaymentTransactions(ServiceClient& c, qint64 pid, qint64 cid, int page, int limit,
                                   QObject* ctx, ReplyCallback done);
void listClientPayments(ServiceClient& c, qint64 pid, qint64 cid, int page, int limit, QObject* ctx,
                        ReplyCallback done);
void listClientProducts(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done);
void listClientEmailNotifications(ServiceClient& c, qint64 pid, qint64 cid, int page, int limit,
                                  const QString& status, const QString& category, QObject* ctx,
                                  ReplyCallback done);
void getClientReportOverview(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done);
void getClientReportFinancialSummary(ServiceClient& c, qint64 pid, qint64 cid, const QString& startDate,
                                     const QString& endDate, QObject* ctx, ReplyCallback done);
void getClientReportTimeline(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done);
void getClientReportProjectPerformance(ServiceClient& c, qint64 pid, qint64 projectId, QObject* ctx,
                                       ReplyCallback done);
void exportClientReport(ServiceClient& c, qint64 pid, qint64 cid, const QString& format, QObject* ctx,
                        ReplyCallback done);
} // namespace client_ops
