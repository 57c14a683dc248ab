// The search module: the header's one search across the business records, by index.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerSearchRoutes(Router&);

void registerSearchModule(Router& router) {
    permissions::declare({
        {"searchcontroller.index", "Search the records one may see from the header",
         permissions::Rank::Viewer},
    });
    registerSearchRoutes(router);
}
