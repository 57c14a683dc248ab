// The clients module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerClientRoutes(Router&);

void registerClientsModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"clientcontroller.index", "View the client list", Rank::Viewer},
        {"clientcontroller.show", "View a client's details", Rank::Viewer},
        {"clientcontroller.store", "Create clients", Rank::Editor},
        {"clientcontroller.update", "Edit clients", Rank::Editor},
        {"clientcontroller.destroy", "Delete clients", Rank::Editor},
        {"clientcontroller.overview", "View the clients overview figures", Rank::Viewer},
        {"clientcontroller.getcredits", "View clients' credit balances and history", Rank::Viewer},
        {"clientcontroller.addcredits", "Add credit to a client's balance", Rank::Editor},
        {"clientcontroller.removecredits", "Remove credit from a client's balance", Rank::Editor},
        {"clientcontroller.getpayments", "View a client's payments", Rank::Viewer},
        {"clientcontroller.getproducts", "View the products and services a client bought", Rank::Viewer},
        {"clientcontroller.getemailnotifications", "View the e-mails sent to a client", Rank::Viewer},
        {"reportcontroller.clients", "View client reports", Rank::Viewer},
        {"reportcontroller.projects", "View project reports", Rank::Viewer},
    });
    registerClientRoutes(router);
}
