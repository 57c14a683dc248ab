// Every route of payroll runs, payslips and filing, registered together.
#include "http/Router.h"

void registerPayrollRunRoutes(Router&);
void registerPayslipRoutes(Router&);
void registerPayrollFilingRoutes(Router&);

void registerPayrollRunsRoutes(Router& router) {
    registerPayrollRunRoutes(router);
    registerPayslipRoutes(router);
    registerPayrollFilingRoutes(router);
}
