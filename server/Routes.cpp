#include "Routes.h"

#include "http/Router.h"

void registerHealthRoutes(Router&);
void registerAuthRoutes(Router&);
void registerPortfolioRoutes(Router&);

void registerRoutes(Router& router) {
    registerHealthRoutes(router);
    registerAuthRoutes(router);
    registerPortfolioRoutes(router);
}
