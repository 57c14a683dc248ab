#pragma once
#include "ServiceResult.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Payment gateways and online payment of invoices. Each answers the service's envelope unchanged.
namespace payment_ops {
void getPaymentGateways(ServiceClient& c, qint64 pid, QObject* ctx, ServiceCallback done);
void createPaymentGateway(ServiceClient& c, qint64 pid, const QJsonObject& gateway, QObject* ctx,
                          ServiceCallback done);
// Sends only the changed fields.
void updatePaymentGateway(ServiceClient& c, qint64 pid, qint64 gid, const QJsonObject& changes, QObject* ctx,
                          ServiceCallback done);
void deletePaymentGateway(ServiceClient& c, qint64 pid, qint64 gid, QObject* ctx, ServiceCallback done);
void getInvoicePaymentGateways(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ServiceCallback done);
// {gateway_type or gateway_id, amount when given, item_name when given}
void createInvoicePaymentSession(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& ask,
                                 QObject* ctx, ServiceCallback done);
// The public pay screen's two calls: by the invoice's pay token, without sign-in.
void getPublicInvoiceDetails(ServiceClient& c, const QString& token, QObject* ctx, ServiceCallback done);
void createPublicPaymentSession(ServiceClient& c, const QString& token, const QJsonObject& ask, QObject* ctx,
                                ServiceCallback done);
} // namespace payment_ops
