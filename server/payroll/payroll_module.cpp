// The payroll module: its permission keys and its routes (employees with their files, and the
// payroll structure). Readers see employees and the set-up; editors change them.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerEmployeeRoutes(Router&);
void registerStructureRoutes(Router&);

void registerPayrollModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"employeecontroller.index", "View the employee list", Rank::Viewer},
        {"employeecontroller.show", "View an employee's record, documents and photo", Rank::Viewer},
        {"employeecontroller.store", "Add employees", Rank::Editor},
        {"employeecontroller.update", "Change employee records", Rank::Editor},
        {"employeecontroller.destroy", "Delete employees nothing keeps", Rank::Editor},
        {"employeecontroller.uploaddocument", "File documents for employees", Rank::Editor},
        {"employeecontroller.deletedocument", "Delete employees' documents", Rank::Editor},
        {"employeecontroller.uploadprofileimage", "Change employees' profile photos", Rank::Editor},
        {"employeecontroller.deleteprofileimage", "Remove employees' profile photos", Rank::Editor},
        {"payrollstructurecontroller.index", "View payroll departments and job titles", Rank::Viewer},
        {"payrollstructurecontroller.store", "Add payroll departments and job titles", Rank::Editor},
        {"payrollstructurecontroller.update", "Change payroll departments and job titles", Rank::Editor},
        {"payrollstructurecontroller.destroy", "Delete payroll departments and job titles", Rank::Editor},
    });
    registerEmployeeRoutes(router);
    registerStructureRoutes(router);
}
