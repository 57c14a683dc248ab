// Every route of payroll runs, payslips, filing and the variable pay runs take up, registered together.
#include "http/Router.h"

void registerPayrollRunRoutes(Router&);
void registerPayslipRoutes(Router&);
void registerPayrollFilingRoutes(Router&);
void registerVariablePayRoutes(Router&);

void registerPayrollRunsRoutes(Router& router) {
    registerPayrollRunRoutes(router);
    registerPayslipRoutes(router);
    registerPayrollFilingRoutes(router);
    registerVariablePayRoutes(router);
}
