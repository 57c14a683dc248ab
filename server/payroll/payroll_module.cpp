// The payroll module: its permission keys and its routes (employees with their files, and the
// payroll structure, payroll types and their assignments, leave types). Readers see employees and the set-up;
// editors change them.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerEmployeeRoutes(Router&);
void registerStructureRoutes(Router&);
void registerPayTypeRoutes(Router&);
void registerEmployeeReportRoutes(Router&);

void registerPayrollModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"employeecontroller.index", "View the employee list", Rank::Viewer},
        {"employeecontroller.show", "View an employee's record, documents and photo", Rank::Viewer},
        {"employeecontroller.shownumbers", "See employees' full ID and bank account numbers", Rank::Editor},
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
        {"deductiontypecontroller.index", "View deduction types", Rank::Viewer},
        {"deductiontypecontroller.store", "Add deduction types", Rank::Editor},
        {"deductiontypecontroller.update", "Change deduction types", Rank::Editor},
        {"deductiontypecontroller.destroy", "Delete or deactivate deduction types", Rank::Editor},
        {"allowancetypecontroller.index", "View allowance types", Rank::Viewer},
        {"allowancetypecontroller.store", "Add allowance types", Rank::Editor},
        {"allowancetypecontroller.update", "Change allowance types", Rank::Editor},
        {"allowancetypecontroller.destroy", "Delete or deactivate allowance types", Rank::Editor},
        {"employercontributioncontroller.index", "View employer contribution types", Rank::Viewer},
        {"employercontributioncontroller.store", "Add employer contribution types", Rank::Editor},
        {"employercontributioncontroller.update", "Change employer contribution types", Rank::Editor},
        {"employercontributioncontroller.destroy", "Delete or deactivate employer contribution types",
         Rank::Editor},
        {"leavetypecontroller.index", "View leave types", Rank::Viewer},
        {"leavetypecontroller.store", "Add leave types", Rank::Editor},
        {"leavetypecontroller.update", "Change leave types", Rank::Editor},
        {"leavetypecontroller.destroy", "Delete or deactivate leave types", Rank::Editor},
        {"payrollanalyticscontroller.employeereport", "View an employee's payroll report", Rank::Editor},
        {"employeecontroller.assignpay", "Assign deductions, allowances and contributions to employees",
         Rank::Editor},
    });
    registerEmployeeRoutes(router);
    registerStructureRoutes(router);
    registerPayTypeRoutes(router);
    registerEmployeeReportRoutes(router);
}
