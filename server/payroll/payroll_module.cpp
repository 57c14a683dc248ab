// The payroll module's routes: employees with their files, and the payroll structure.
#include "http/Router.h"

void registerEmployeeRoutes(Router&);
void registerStructureRoutes(Router&);

void registerPayrollModule(Router& router) {
    registerEmployeeRoutes(router);
    registerStructureRoutes(router);
}
