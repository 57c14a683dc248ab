#include "HrRoutes.h"

#include "hr/HrDocumentCreateScreen.h"
#include "hr/HrDocumentListScreen.h"
#include "hr/HrTemplatesScreen.h"

namespace routes {
ModuleRoutes hr() {
    return {{
                {"/hr/templates", true, "HR document templates", screenOf<HrTemplatesScreen>()},
                {"/hr/documentation", true, "HR documents", screenOf<HrDocumentListScreen>()},
                {"/hr/documentation/create", true, "New HR document", screenOf<HrDocumentCreateScreen>()},
            },
            {
                {"HR document", openPath("/hr/documentation/create")},
            }};
}
} // namespace routes
