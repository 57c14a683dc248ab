// The assistant module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerConversationRoutes(Router&);
void registerGenerateRoutes(Router&);

void registerAssistantModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"aicontroller.index", "View their own assistant conversations", Rank::Viewer},
        {"aicontroller.getanswers", "Ask the assistant questions", Rank::Viewer},
        {"aicontroller.generate", "Draft documents with the assistant", Rank::Editor},
    });
    registerConversationRoutes(router);
    registerGenerateRoutes(router);
}
