#pragma once
#include "Reply.h"

#include <QJsonObject>
#include <QUrlQuery>

class ServiceClient;
class QObject;

// Invoices, their figures, payments, credits and payment transactions. Each
// hands over the reply read once (see Reply).
namespace invoice_ops {
// page (default 1) and per_page (default 20) always; search, status, client_id and sort when given in
// `filters`.
void getInvoices(ServiceClient& c, qint64 pid, int page, int perPage, const QUrlQuery& filters, QObject* ctx,
                 ReplyCallback done);
// The list's cards, status counts and charts over every invoice of the portfolio.
void getInvoiceSummary(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// The stored invoice as the client receives it, printed by the service: the PDF in Reply::file.
void downloadInvoicePdf(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ReplyCallback done);
// The number the portfolio's series gives the next invoice: data.invoice_number.
void getNextInvoiceNumber(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
// The bank account the portfolio's documents print (`banking_details`); saving replaces it.
void getBankingDetails(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void saveBankingDetails(ServiceClient& c, qint64 pid, const QJsonObject& details, QObject* ctx,
                        ReplyCallback done);
void createInvoice(ServiceClient& c, qint64 pid, const QJsonObject& invoice, QObject* ctx,
                   ReplyCallback done);
void getInvoice(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ReplyCallback done);
void updateInvoice(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& form, QObject* ctx,
                   ReplyCallback done);
void deleteInvoice(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ReplyCallback done);
// Sends the given object, empty unless the caller gives one.
void resendInvoice(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& body, QObject* ctx,
                   ReplyCallback done);
// {amount, payment_date, payment_method, notes (left out when empty)}
void recordInvoicePayment(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& payment, QObject* ctx,
                          ReplyCallback done);
// {amount, payment_date when one is entered}
void applyInvoiceCredit(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& credit, QObject* ctx,
                        ReplyCallback done);
// status is sent only when given.
void listInvoicePaymentTransactions(ServiceClient& c, qint64 pid, qint64 iid, int page, int limit,
                                    const QString& status, QObject* ctx, ReplyCallback done);
} // namespace invoice_ops
