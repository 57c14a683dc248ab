// The dashboard module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerDashboardRoutes(Router&);

void registerDashboardModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"reportcontroller.dashboard", "View the dashboard", Rank::Viewer},
    });
    registerDashboardRoutes(router);
}
