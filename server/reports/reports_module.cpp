// The reports module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerBusinessReportRoutes(Router&);
void registerTaxReportRoutes(Router&);

void registerReportsModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"reportcontroller.getportfolioreport", "View the business reports", Rank::Viewer},
        {"reportcontroller.gettaxreport", "View the tax report and VAT return", Rank::Viewer},
        {"reportcontroller.updatevatsettings", "Choose the portfolio's VAT category", Rank::Admin},
        {"reportcontroller.updatevattreatment", "Set how an invoice is declared for VAT", Rank::Editor},
    });
    registerBusinessReportRoutes(router);
    registerTaxReportRoutes(router);
}
