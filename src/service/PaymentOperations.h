#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Payment gateways and online payment of invoices. Each hands over the reply read once.
namespace payment_ops {
void getPaymentGateways(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void createPaymentGateway(ServiceClient& c, qint64 pid, const QJsonObject& gateway, QObject* ctx,
                          ReplyCallback done);
// Sends only the changed fields.
void updatePaymentGateway(ServiceClient& c, qint64 pid, qint64 gid, const QJsonObject& changes, QObject* ctx,
                          ReplyCallback done);
void deletePaymentGateway(ServiceClient& c, qint64 pid, qint64 gid, QObject* ctx, ReplyCallback done);
void getInvoicePaymentGateways(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ReplyCallback done);
// The portfolio's settings for online payment: {online_payments_enabled, default_gateway_id}.
void getPaymentGatewaySettings(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void updatePaymentGatewaySettings(ServiceClient& c, qint64 pid, const QJsonObject& settings, QObject* ctx,
                                  ReplyCallback done);
// What the business was told of online payments (received, kept as credit, refunded), newest
// first; one invoice's when iid is not 0.
void getPaymentNotices(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ReplyCallback done);
// {gateway_type or gateway_id, amount when given, item_name when given}
void createInvoicePaymentSession(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& ask,
                                 QObject* ctx, ReplyCallback done);
// The public pay screen's two calls: by the invoice's pay token, without sign-in.
void getPublicInvoiceDetails(ServiceClient& c, const QString& token, QObject* ctx, ReplyCallback done);
void createPublicPaymentSession(ServiceClient& c, const QString& token, const QJsonObject& ask, QObject* ctx,
                                ReplyCallback done);
} // namespace payment_ops
