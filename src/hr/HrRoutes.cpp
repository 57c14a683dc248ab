#include "HrRoutes.h"

#include "hr/ContractCreateScreen.h"
#include "hr/ContractListScreen.h"
#include "hr/HrDocumentCreateScreen.h"
#include "hr/HrDocumentListScreen.h"
#include "hr/HrTemplatesScreen.h"
#include "hr/PublicFormScreen.h"
#include "hr/SigningLinkScreen.h"

namespace routes {
ModuleRoutes hr() {
    return {{
                {"/hr/templates", true, "HR document templates", screenOf<HrTemplatesScreen>()},
                {"/hr/documentation", true, "HR documents", screenOf<HrDocumentListScreen>()},
                {"/hr/documentation/create", true, "New HR document", screenOf<HrDocumentCreateScreen>()},
                {"/hr/contracts", true, "Contracts", screenOf<ContractListScreen>()},
                {"/hr/contracts/create", true, "New contract", screenOf<ContractCreateScreen>()},
                {"/office/forms/public", false, "Public form", screenOf<PublicFormScreen>()},
                {"/contracts/sign", false, "Contract signing", screenOf<SigningLinkScreen>()},
            },
            {
                {"HR document", openPath("/hr/documentation/create")},
                {"Contract", openPath("/hr/contracts/create")},
            }};
}
} // namespace routes
