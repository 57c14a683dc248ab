// Payroll's settings, set-up check and automatic monthly run: their permission keys and routes.
// The settings name the member the automatic run acts as, so changing them is an administrator's.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerPayrollSettingsRoutes(Router&);

void registerPayrollAutomationModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"payrollsettingscontroller.view", "View the payroll settings and automatic payroll", Rank::Editor},
        {"payrollsettingscontroller.update", "Change the payroll settings and automatic payroll",
         Rank::Admin},
        {"payrollsettingscontroller.setupcheck", "Run the payroll set-up check", Rank::Editor},
        {"cronlogcontroller.list", "View the log of scheduled jobs", Rank::Editor},
    });
    registerPayrollSettingsRoutes(router);
}
