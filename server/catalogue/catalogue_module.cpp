// The catalogue module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerProductRoutes(Router&);
void registerCategoryRoutes(Router&);
void registerHostingPlanRoutes(Router&);

void registerCatalogueModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"productcontroller.index", "View products, services and their categories", Rank::Viewer},
        {"productcontroller.show", "View a product or service", Rank::Viewer},
        {"productcontroller.store", "Create products, services and categories", Rank::Editor},
        {"productcontroller.update", "Edit products, services and categories", Rank::Editor},
        {"productcontroller.destroy", "Delete products, services and categories", Rank::Editor},
    });
    registerProductRoutes(router);
    registerCategoryRoutes(router);
    registerHostingPlanRoutes(router);
}
