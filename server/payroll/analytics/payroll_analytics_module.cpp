// Payroll analytics: salaries and pay totals, so an editor's key like the payslips'.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerPayrollAnalyticsRoutes(Router&);

void registerPayrollAnalyticsModule(Router& router) {
    permissions::declare({
        {"payrollanalyticscontroller.figures", "View the payroll analytics", permissions::Rank::Editor},
    });
    registerPayrollAnalyticsRoutes(router);
}
