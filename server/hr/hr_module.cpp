// The HR documents module: policy and contract templates, the documents issued to employees from
// them, and the public page an employee acknowledges a document on. Readers see them; editors
// write, send and delete them.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerHrTemplateRoutes(Router&);
void registerHrDocumentRoutes(Router&);
void registerAcknowledgmentPublicRoutes(Router&);

void registerHrModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"hrtemplatecontroller.index", "View policy and contract templates", Rank::Viewer},
        {"hrtemplatecontroller.store", "Add policy and contract templates", Rank::Editor},
        {"hrtemplatecontroller.update", "Change policy and contract templates", Rank::Editor},
        {"hrtemplatecontroller.destroy", "Delete policy and contract templates", Rank::Editor},
    });
    // Documents, warnings and terminations: each family reads, issues, changes, deletes and sends.
    for (const auto& [controller, plural] :
         {std::pair{"policycontroller", "documents issued to employees"},
          std::pair{"warningcontroller", "warnings issued to employees"},
          std::pair{"terminationcontroller", "terminations of employment"}}) {
        const QString c = controller, p = plural;
        permissions::declare({
            {c + ".index", "View the " + p, Rank::Viewer},
            {c + ".show", "View and download the " + p, Rank::Viewer},
            {c + ".store", "Add " + p, Rank::Editor},
            {c + ".update", "Change " + p + " not yet acknowledged", Rank::Editor},
            {c + ".destroy", "Delete " + p + " not yet acknowledged", Rank::Editor},
            {c + ".send", "E-mail " + p + " and their acknowledgment links", Rank::Editor},
        });
    }
    registerHrTemplateRoutes(router);
    registerHrDocumentRoutes(router);
    registerAcknowledgmentPublicRoutes(router);
}
