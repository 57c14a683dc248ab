// The mail module: a portfolio's own mail server and its outbox.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerMailRoutes(Router&);
void registerOutboxRoutes(Router&);

void registerMailModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"mailcontroller.settings", "View the mail settings (never the password)", Rank::Admin},
        {"mailcontroller.updatesettings", "Change the mail server and its password", Rank::Admin},
        {"mailcontroller.test", "Send a test message through the mail server", Rank::Admin},
        {"mailcontroller.outbox", "View the outbox: who was mailed what, and what waits", Rank::Admin},
        {"mailcontroller.retry", "Send waiting messages again", Rank::Admin},
        {"mailcontroller.destroy", "Delete messages from the outbox", Rank::Admin},
    });
    registerMailRoutes(router);
    registerOutboxRoutes(router);
}
