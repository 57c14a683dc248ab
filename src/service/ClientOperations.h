#pragma once
#include "Money.h"
#include "Reply.h"
#include "ServiceResult.h"

#include <QJsonObject>
#include <QUrlQuery>

class ServiceClient;
class QObject;

// Clients, client reports, credits and payments. Operations taking a
// ReplyCallback read the reply once (payload or error text); the others answer
// the service's envelope unchanged.
namespace client_ops {
// Query keys are sent only when given. The clients are the reply's list("clients", "customers").
void getClients(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx, ReplyCallback done);
// The payload's "client" is the new client. A reply without success true fails
// with the fallback text; a failed call with its own text.
void createClient(ServiceClient& c, qint64 pid, const QJsonObject& form, QObject* ctx, ReplyCallback done);
void getClient(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ServiceCallback done);
// Fails as createClient does.
void updateClient(ServiceClient& c, qint64 pid, qint64 cid, const QJsonObject& form, QObject* ctx,
                  ReplyCallback done);
void deleteClient(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ReplyCallback done);
// The payload is the overview (unwrapped from "overview" when nested).
void getClientsOverview(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// The details read goes through the generic get: the result's body is {"data": envelope}.
void getClientDetails(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ServiceCallback done);
void getClientCredits(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ServiceCallback done);
void getClientCreditHistory(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ServiceCallback done);
// notes are left out when empty.
void addClientCredits(ServiceClient& c, qint64 pid, qint64 cid, Money amount, const QString& notes,
                      QObject* ctx, ReplyCallback done);
void removeClientCredits(ServiceClient& c, qint64 pid, qint64 cid, Money amount, const QString& notes,
                         QObject* ctx, ReplyCallback done);
void listClientPaymentTransactions(ServiceClient& c, qint64 pid, qint64 cid, int page, int limit,
                                   QObject* ctx, ServiceCallback done);
void listClientPayments(ServiceClient& c, qint64 pid, qint64 cid, int page, int limit, QObject* ctx,
                        ServiceCallback done);
void listClientProducts(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ServiceCallback done);
void listClientEmailNotifications(ServiceClient& c, qint64 pid, qint64 cid, int page, int limit,
                                  const QString& status, const QString& category, QObject* ctx,
                                  ServiceCallback done);
void getClientReportOverview(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ServiceCallback done);
void getClientReportFinancialSummary(ServiceClient& c, qint64 pid, qint64 cid, const QString& startDate,
                                     const QString& endDate, QObject* ctx, ServiceCallback done);
void getClientReportTimeline(ServiceClient& c, qint64 pid, qint64 cid, QObject* ctx, ServiceCallback done);
void getClientReportProjectPerformance(ServiceClient& c, qint64 pid, qint64 projectId, QObject* ctx,
                                       ServiceCallback done);
void exportClientReport(ServiceClient& c, qint64 pid, qint64 cid, const QString& format, QObject* ctx,
                        ServiceCallback done);
} // namespace client_ops
