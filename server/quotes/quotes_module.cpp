// The quotes module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerQuotePublicRoutes(Router&);
void registerQuoteRoutes(Router&);

void registerQuotesModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"quotecontroller.index", "View the quote list", Rank::Viewer},
        {"quotecontroller.show", "View a quote", Rank::Viewer},
        {"quotecontroller.store", "Create quotes", Rank::Editor},
        {"quotecontroller.update", "Edit quotes", Rank::Editor},
        {"quotecontroller.destroy", "Delete quotes", Rank::Editor},
        {"quotecontroller.send", "Send quotes to clients", Rank::Editor},
        {"quotecontroller.convert", "Turn accepted quotes into invoices", Rank::Editor},
    });
    registerQuotePublicRoutes(router);
    registerQuoteRoutes(router);
}
