// The settings module: every setting of a portfolio defined once, its editor's routes, and the
// member's own profile.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerSettingsRoutes(Router&);
void registerProfileRoutes(Router&);

void registerSettingsModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"settingscontroller.show", "View the portfolio's settings", Rank::Viewer},
        {"settingscontroller.update", "Change, import and reset the portfolio's settings", Rank::Admin},
        {"settingscontroller.export", "Export the portfolio's settings", Rank::Admin},
    });
    registerSettingsRoutes(router);
    registerProfileRoutes(router);
}
