#include "InvoiceOperations.h"

#include "InvoiceTemplate.h"
#include "ServiceClient.h"

namespace {
QString invoices(qint64 pid) {
    return QStringLiteral("/portfolios/%1/invoices").arg(pid);
}
QString invoice(qint64 pid, qint64 iid) {
    return invoices(pid) + QStringLiteral("/%1").arg(iid);
}
} // namespace

namespace invoice_ops {

void getInvoices(ServiceClient& c, qint64 pid, int page, int perPage, const QUrlQuery& filters, QObject* ctx,
                 ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("page", QString::number(page));
    q.addQueryItem("per_page", QString::number(perPage));
    for (const auto& [key, value] : filters.queryItems(QUrl::FullyDecoded))
        if (!value.isEmpty()) q.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    c.request(ServiceClient::withQuery(invoices(pid), q), {}, ctx, Reply::reader(std::move(done)));
}
void getInvoiceSummary(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(invoices(pid) + "/summary", {}, ctx, Reply::reader(std::move(done)));
}
void downloadInvoicePdf(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ReplyCallback done) {
    c.authenticatedFetch(QStringLiteral("/invoices/%1/pdf/custom?portfolio_id=%2").arg(iid).arg(pid),
                         ServiceClient::json("POST", {{"template", invoice_template::builtIn()}}), ctx,
                         [done = std::move(done)](const ServiceResult& result) {
                             Reply r = Reply::read(result, "Failed to download invoice PDF");
                             if (result.ok && result.raw.startsWith("%PDF-")) {
                                 r.ok = true;
                                 r.error.clear();
                                 r.file = result.raw;
                             }
                             done(r);
                         });
}
void getNextInvoiceNumber(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(invoices(pid) + "/next-number", {}, ctx, Reply::reader(std::move(done)));
}
void getBankingDetails(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/banking-details").arg(pid), {}, ctx,
              Reply::reader(std::move(done)));
}
void saveBankingDetails(ServiceClient& c, qint64 pid, const QJsonObject& details, QObject* ctx,
                        ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/banking-details").arg(pid), ServiceClient::json("PUT", details),
              ctx, Reply::reader(std::move(done)));
}
void createInvoice(ServiceClient& c, qint64 pid, const QJsonObject& body, QObject* ctx, ReplyCallback done) {
    c.request(invoices(pid), ServiceClient::json("POST", body), ctx, Reply::reader(std::move(done)));
}
void getInvoice(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ReplyCallback done) {
    c.request(invoice(pid, iid), {}, ctx, Reply::reader(std::move(done)));
}
void updateInvoice(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& form, QObject* ctx,
                   ReplyCallback done) {
    c.request(invoice(pid, iid), ServiceClient::json("PATCH", form), ctx, Reply::reader(std::move(done)));
}
void deleteInvoice(ServiceClient& c, qint64 pid, qint64 iid, QObject* ctx, ReplyCallback done) {
    c.request(invoice(pid, iid), ServiceClient::bare("DELETE"), ctx, Reply::reader(std::move(done)));
}
void resendInvoice(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& body, QObject* ctx,
                   ReplyCallback done) {
    c.request(invoice(pid, iid) + "/resend", ServiceClient::json("POST", body), ctx,
              Reply::reader(std::move(done)));
}
void recordInvoicePayment(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& payment, QObject* ctx,
                          ReplyCallback done) {
    c.request(invoice(pid, iid) + "/record-payment", ServiceClient::json("POST", payment), ctx,
              Reply::reader(std::move(done)));
}
void applyInvoiceCredit(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& credit, QObject* ctx,
                        ReplyCallback done) {
    c.request(invoice(pid, iid) + "/apply-credit", ServiceClient::json("POST", credit), ctx,
              Reply::reader(std::move(done)));
}
void listInvoicePaymentTransactions(ServiceClient& c, qint64 pid, qint64 iid, int page, int limit,
                                    const QString& status, QObject* ctx, ReplyCallback done) {
    QUrlQuery q;
    q.addQueryItem("page", QString::number(page));
    q.addQueryItem("limit", QString::number(limit));
    if (!status.isEmpty()) q.addQueryItem("status", QString::fromLatin1(QUrl::toPercentEncoding(status)));
    c.request(ServiceClient::withQuery(invoice(pid, iid) + "/payment-transactions", q), {}, ctx,
              Reply::reader(std::move(done)));
}

} // namespace invoice_ops
