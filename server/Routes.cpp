#include "Routes.h"

#include "http/Router.h"

void registerHealthRoutes(Router&);
void registerAuthRoutes(Router&);
void registerGoogleRoutes(Router&);
void registerPortfolioRoutes(Router&);
void registerMemberRoutes(Router&);
void registerRoleRoutes(Router&);
void registerPermissionRoutes(Router&);
void registerTaxRoutes(Router&);
void registerClientRoutes(Router&);
void registerInvoiceRoutes(Router&);
void registerPaymentRoutes(Router&);
void registerGatewayRoutes(Router&);
void registerPublicPaymentRoutes(Router&);
void registerAccountRoutes(Router&);
void registerJournalRoutes(Router&);
void registerPeriodRoutes(Router&);
void registerStatementRoutes(Router&);
void registerTemplateRoutes(Router&);
void registerInvoicePdfRoutes(Router&);
void registerQuoteRoutes(Router&);
void registerQuotePublicRoutes(Router&);
void registerProductRoutes(Router&);
void registerHostingPlanRoutes(Router&);
void registerDashboardRoutes(Router&);
void registerPayrollRunsRoutes(Router&);
void registerPayrollModule(Router&);

void registerRoutes(Router& router) {
    registerHealthRoutes(router);
    registerQuotePublicRoutes(router);   // before /public/:folder/:name, which would take its pages
    registerPublicPaymentRoutes(router); // before the public files' "/public/:folder/:name"
    registerAuthRoutes(router);
    registerGoogleRoutes(router);
    registerPortfolioRoutes(router);
    registerMemberRoutes(router);
    registerRoleRoutes(router);
    registerPermissionRoutes(router);
    registerTaxRoutes(router);
    registerClientRoutes(router);
    registerInvoiceRoutes(router);
    registerPaymentRoutes(router);
    registerGatewayRoutes(router);
    registerAccountRoutes(router);
    registerJournalRoutes(router);
    registerPeriodRoutes(router);
    registerStatementRoutes(router);
    registerTemplateRoutes(router);
    registerInvoicePdfRoutes(router);
    registerQuoteRoutes(router);
    registerProductRoutes(router);
    registerHostingPlanRoutes(router);
    registerDashboardRoutes(router);
    registerPayrollRunsRoutes(router);
    registerPayrollModule(router);
}
