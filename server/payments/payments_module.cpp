// The payments module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerGatewayRoutes(Router&);
void registerPublicPaymentRoutes(Router&);

void registerPaymentsModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"paymentcontroller.createsession", "Start online payments of invoices", Rank::Editor},
        {"settingscontroller.getpaymentgateways", "View the payment gateways (never their keys)",
         Rank::Viewer},
        {"settingscontroller.createpaymentgateway", "Add payment gateways", Rank::Admin},
        {"settingscontroller.updatepaymentgateway", "Change payment gateways and their credentials",
         Rank::Admin},
        {"settingscontroller.deletepaymentgateway", "Delete payment gateways", Rank::Admin},
    });
    registerGatewayRoutes(router);
    registerPublicPaymentRoutes(router);
}
