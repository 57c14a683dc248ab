// The business model canvas module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerCanvasRoutes(Router&);

void registerCanvasModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"canvascontroller.index", "View the business model canvases", Rank::Viewer},
        {"canvascontroller.show", "Open a business model canvas", Rank::Viewer},
        {"canvascontroller.store", "Create and duplicate business model canvases", Rank::Editor},
        {"canvascontroller.update", "Edit business model canvases", Rank::Editor},
        {"canvascontroller.destroy", "Delete business model canvases", Rank::Editor},
    });
    registerCanvasRoutes(router);
}
