// What a payer without the program reaches: an invoice's details and payment by
// its pay token, the pages around the gateway's checkout, and the gateway's
// notification. The token is the only key, and it shows only its own invoice.
#include "PayPages.h"
#include "PaymentNotifications.h"
#include "PaymentSessions.h"
#include "PublicInvoice.h"
#include "billing/InvoiceRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"

namespace {

QJsonObject detailsOr404(const QString& token) {
    const QJsonObject details = public_invoice::details(token.trimmed());
    if (details.isEmpty()) throw HttpError{404, "Invoice not found", {}};
    return details;
}

Reply details(Request& req) {
    return envelope::ok(detailsOr404(req.queryValue("token")));
}

// The program's public pay screen starts its hand-over here, by the token rather than by portfolio and
// invoice.
Reply startSession(Request& req) {
    const QJsonObject inv = detailsOr404(req.queryValue("token")).value("invoice").toObject();
    const auto target = invoice_records::invoiceForPayToken(req.queryValue("token").trimmed());
    return envelope::ok(payment_sessions::start(target->portfolioId, inv.value("id").toInteger(),
                                                payment_sessions::read(req.body)),
                        "Payment session created");
}

Reply payPage(Request& req) {
    const QString token = req.params.value("token");
    const QJsonObject details = public_invoice::details(token);
    QString status = req.queryValue("status");
    for (const char* key : {"payment_status", "result"})
        if (status.isEmpty()) status = req.queryValue(key);
    return details.isEmpty() ? pay_pages::notFoundPage() : pay_pages::invoicePage(details, token, {}, status);
}

// "Pay now" on the page: the only way the page prepares a payment (one per invoice and amount,
// reused), answered by the page that hands the payer over to the gateway.
Reply payNow(Request& req) {
    const QString token = req.params.value("token");
    const QJsonObject details = public_invoice::details(token);
    if (details.isEmpty()) return pay_pages::notFoundPage();
    const auto target = invoice_records::invoiceForPayToken(token);
    payment_sessions::Ask ask;
    ask.gatewayId = req.body.value("gateway_id").toVariant().toLongLong();
    try {
        const QJsonObject session = payment_sessions::start(target->portfolioId, target->invoiceId, ask);
        return pay_pages::checkoutPage(session.value("payment_id").toString());
    } catch (const HttpError& e) {
        if (e.status != 422) throw;
        return pay_pages::invoicePage(details, token, e.message);
    }
}

Reply checkoutPage(Request& req) {
    return pay_pages::checkoutPage(req.params.value("ref"));
}

QString knownToken(const Request& req) {
    const QString token = req.queryValue("invoice").trimmed();
    return token.isEmpty() || !invoice_records::invoiceForPayToken(token) ? QString() : token;
}

Reply completePage(Request& req) {
    return pay_pages::completePage(knownToken(req));
}
Reply cancelledPage(Request& req) {
    return pay_pages::cancelledPage(knownToken(req));
}

Reply notify(Request& req) {
    const auto outcome = payment_notifications::handle(req.rawBody, req.remoteAddress);
    return outcome.status == 200 ? envelope::ok(QJsonObject{{"recorded", outcome.recorded}}, outcome.message)
                                 : envelope::fail(outcome.status, "Notification refused");
}

} // namespace

void registerPublicPaymentRoutes(Router& router) {
    router.add("GET", "/public/invoices/details", Access::open(), details);
    router.add("POST", "/public/invoices/payment-session", Access::open(), startSession);
    router.add("GET", "/public/invoice/:token/pay", Access::open(), payPage);
    router.add("POST", "/public/invoice/:token/pay", Access::open(), payNow);
    router.add("GET", "/public/payment/checkout/:ref", Access::open(), checkoutPage);
    router.add("GET", "/public/payment/complete", Access::open(), completePage);
    router.add("GET", "/public/payment/cancelled", Access::open(), cancelledPage);
    router.add("POST", "/public/payments/payfast/notify", Access::open(), notify);
}
