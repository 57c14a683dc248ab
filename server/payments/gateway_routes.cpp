// A portfolio's payment gateways, and the signed-in hand-over of an invoice's payment.
#include "GatewayRecords.h"
#include "GatewaySettings.h"
#include "PaymentNotices.h"
#include "PaymentSessions.h"
#include "billing/InvoiceRecords.h"
#include "http/Router.h"

namespace {

Reply listGateways(Request& req) {
    const QJsonArray gateways = gateway_records::list(req.membership.portfolioId);
    return envelope::ok(QJsonObject{{"gateways", gateways}});
}

Reply createGateway(Request& req) {
    const QJsonObject gateway = gateway_records::create(req.membership.portfolioId, req.body);
    return envelope::ok(QJsonObject{{"gateway", gateway}, {"message", "Gateway created successfully"}},
                        "Gateway created successfully", 201);
}

Reply updateGateway(Request& req) {
    const QJsonObject gateway =
        gateway_records::update(req.membership.portfolioId, req.idParam("gid"), req.body);
    return envelope::ok(QJsonObject{{"gateway", gateway}}, "Gateway updated successfully");
}

Reply deleteGateway(Request& req) {
    gateway_records::remove(req.membership.portfolioId, req.idParam("gid"));
    return envelope::ok(QJsonObject{}, "Gateway deleted successfully");
}

Reply invoiceGateways(Request& req) {
    invoice_records::row(req.membership.portfolioId, req.idParam("iid"));
    return envelope::ok(QJsonObject{{"gateways", gateway_records::publicList(req.membership.portfolioId)}});
}

Reply createSession(Request& req) {
    const qint64 pid = req.membership.portfolioId, iid = req.idParam("iid");
    invoice_records::row(pid, iid); // 404 before 422
    return envelope::ok(payment_sessions::start(pid, iid, payment_sessions::read(req.body)),
                        "Payment session created");
}

Reply listNotices(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QString invoice = req.queryValue("invoice_id").trimmed();
    const qint64 iid = invoice.isEmpty() ? 0 : invoice.toLongLong();
    if (!invoice.isEmpty()) invoice_records::row(pid, iid); // another portfolio's invoice: 404
    return envelope::ok(QJsonObject{{"notices", payment_notices::list(pid, iid)}});
}

Reply getSettings(Request& req) {
    return envelope::ok(QJsonObject{{"settings", gateway_settings::read(req.membership.portfolioId)}});
}

Reply putSettings(Request& req) {
    const QJsonObject settings = gateway_settings::write(req.membership.portfolioId, req.body);
    return envelope::ok(QJsonObject{{"settings", settings}}, "Payment settings saved");
}

} // namespace

void registerGatewayRoutes(Router& router) {
    const QString gateways = "/portfolios/:pid/payment-gateways";
    router.add("GET", gateways, Access::portfolio("settingscontroller.getpaymentgateways"), listGateways);
    router.add("POST", gateways, Access::portfolio("settingscontroller.createpaymentgateway"), createGateway);
    router.add("POST", gateways + "/:gid", Access::portfolio("settingscontroller.updatepaymentgateway"),
               updateGateway);
    router.add("PATCH", gateways + "/:gid", Access::portfolio("settingscontroller.updatepaymentgateway"),
               updateGateway);
    router.add("DELETE", gateways + "/:gid", Access::portfolio("settingscontroller.deletepaymentgateway"),
               deleteGateway);
    router.add("GET", "/portfolios/:pid/settings/payment-gateways",
               Access::portfolio("settingscontroller.getpaymentgateways"), getSettings);
    router.add("PUT", "/portfolios/:pid/settings/payment-gateways",
               Access::portfolio("settingscontroller.updatepaymentgateway"), putSettings);
    router.add("GET", "/portfolios/:pid/payment-notices", Access::portfolio("invoicecontroller.show"),
               listNotices);
    const QString invoice = "/portfolios/:pid/invoices/:iid";
    router.add("GET", invoice + "/payment-gateways", Access::portfolio("invoicecontroller.show"),
               invoiceGateways);
    router.add("POST", invoice + "/payment-session", Access::portfolio("paymentcontroller.createsession"),
               createSession);
}
