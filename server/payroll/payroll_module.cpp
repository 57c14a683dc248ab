// The payroll module's routes: employees with their files, and the payroll structure.
#include "PayrollPermissions.h"
#include "http/Router.h"
#include "identity/Permissions.h"

void registerEmployeeRoutes(Router&);
void registerStructureRoutes(Router&);

void registerPayrollModule(Router& router) {
    QList<permissions::Key> keys;
    for (const payroll_permissions::Key& k : payroll_permissions::all())
        keys.append({k.key, k.description, permissions::Rank(int(k.rank))});
    permissions::declare(keys);
    registerEmployeeRoutes(router);
    registerStructureRoutes(router);
}
