// The HR documents module: policy and contract templates, the documents issued to employees from
// them, and the public page an employee acknowledges a document on. Readers see them; editors
// write, send and delete them.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerHrTemplateRoutes(Router&);
void registerHrDocumentRoutes(Router&);
void registerAcknowledgmentPublicRoutes(Router&);
void registerContractRoutes(Router&);
void registerSignatureRoutes(Router&);
void registerSigningPublicRoutes(Router&);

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
    permissions::declare({
        {"contractcontroller.index", "View contracts and the employer's signatures", Rank::Viewer},
        {"contractcontroller.show", "View and download contracts", Rank::Viewer},
        {"contractcontroller.store", "Draft contracts to employees and clients", Rank::Editor},
        {"contractcontroller.update", "Change contracts (a sent one as a new version)", Rank::Editor},
        {"contractcontroller.destroy", "Delete contracts not yet signed", Rank::Editor},
        {"contractcontroller.send", "Send contracts for signing and e-mail their PDFs", Rank::Editor},
        {"employersignaturecontroller.store", "Add the employer's signatures and choose the default",
         Rank::Admin},
        {"employersignaturecontroller.destroy", "Delete the employer's signatures", Rank::Admin},
    });
    registerHrTemplateRoutes(router);
    registerHrDocumentRoutes(router);
    registerAcknowledgmentPublicRoutes(router);
    registerContractRoutes(router);
    registerSignatureRoutes(router);
    registerSigningPublicRoutes(router);
}
