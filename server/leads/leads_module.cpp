// The leads module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerLeadRoutes(Router&);

void registerLeadsModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"leadcontroller.index", "View the leads pipeline", Rank::Viewer},
        {"leadcontroller.show", "View a lead's details and notes", Rank::Viewer},
        {"leadcontroller.getanalytics", "View the acquisition figures", Rank::Viewer},
        {"leadcontroller.store", "Create leads", Rank::Editor},
        {"leadcontroller.update", "Edit leads, move them between stages, add notes and engagements",
         Rank::Editor},
        {"leadcontroller.assign", "Assign leads to members", Rank::Editor},
        {"leadcontroller.convert", "Convert leads into clients (also needs the right to create clients)",
         Rank::Editor},
        {"leadcontroller.import", "Import leads from a spreadsheet", Rank::Editor},
    });
    registerLeadRoutes(router);
}
