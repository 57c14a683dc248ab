// The projects module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerProjectRoutes(Router&);

void registerProjectsModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"projectcontroller.index", "View the project list", Rank::Viewer},
        {"projectcontroller.show", "View a project, its figures and its client report", Rank::Viewer},
        {"projectcontroller.store", "Create projects", Rank::Editor},
        {"projectcontroller.update", "Edit, cancel and archive projects", Rank::Editor},
        {"projectcontroller.destroy", "Delete projects without tasks or invoices", Rank::Editor},
        {"projectcontroller.sendreport", "E-mail a project's client report", Rank::Editor},
        {"projectcontroller.invoice", "Invoice a project's unbilled time", Rank::Editor},
    });
    registerProjectRoutes(router);
}
