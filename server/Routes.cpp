#include "Routes.h"

#include "http/Router.h"

void registerHealthRoutes(Router&);
void registerAuthRoutes(Router&);
void registerPortfolioRoutes(Router&);
void registerMemberRoutes(Router&);
void registerRoleRoutes(Router&);
void registerPermissionRoutes(Router&);
void registerTaxRoutes(Router&);
void registerClientRoutes(Router&);

void registerRoutes(Router& router) {
    registerHealthRoutes(router);
    registerAuthRoutes(router);
    registerPortfolioRoutes(router);
    registerMemberRoutes(router);
    registerRoleRoutes(router);
    registerPermissionRoutes(router);
    registerTaxRoutes(router);
    registerClientRoutes(router);
}
