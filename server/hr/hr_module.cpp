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
        {"policycontroller.index", "View the documents issued to employees", Rank::Viewer},
        {"policycontroller.show", "View and download a document issued to an employee", Rank::Viewer},
        {"policycontroller.store", "Issue documents to employees", Rank::Editor},
        {"policycontroller.update", "Change documents not yet acknowledged", Rank::Editor},
        {"policycontroller.destroy", "Delete documents not yet acknowledged", Rank::Editor},
        {"policycontroller.send", "E-mail documents and their acknowledgment links to employees",
         Rank::Editor},
    });
    registerHrTemplateRoutes(router);
    registerHrDocumentRoutes(router);
    registerAcknowledgmentPublicRoutes(router);
}
