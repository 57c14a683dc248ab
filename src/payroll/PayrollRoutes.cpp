/*
 * Maps the payroll addresses to the screens that serve them and adds one quick action that opens
 * the add-employee form. "/payroll" and "/payroll/employees" both open the employee list. Three
 * addresses share one screen class and differ only in the family name handed to it.
 */
#include "PayrollRoutes.h"

#include "payroll/EmployeeAddScreen.h"
#include "payroll/EmployeeDetailScreen.h"
#include "payroll/EmployeeListScreen.h"
#include "payroll/PayTypeFamilyScreen.h"
#include "payroll/PayrollStructureScreen.h"
#include "payroll/PayrollTypesScreen.h"

namespace routes {
// The first braces hold the routes, the second the quick action. The family texts passed to
// PayTypeFamilyScreen are the paths listed for Family in PayTypeRules.h, so both must change
// together.
ModuleRoutes payroll() {
    return {{
                {"/payroll", true, "Employees", screenOf<EmployeeListScreen>()},
                {"/payroll/employees", true, "Employees", screenOf<EmployeeListScreen>()},
                {"/payroll/employees/add", true, "Add employee", screenOf<EmployeeAddScreen>()},
                {"/payroll/employee/:employeeId", true, "Employee", screenOf<EmployeeDetailScreen>()},
                {"/payroll/structure", true, "Payroll structure", screenOf<PayrollStructureScreen>()},
                {"/payroll/types", true, "Payroll types", screenOf<PayrollTypesScreen>()},
                {"/payroll/deductions", true, "Deduction types",
                 screenOf<PayTypeFamilyScreen>(QString("deductions"))},
                {"/payroll/allowances/types", true, "Allowance types",
                 screenOf<PayTypeFamilyScreen>(QString("allowances"))},
                {"/payroll/employer-contributions", true, "Employer contributions",
                 screenOf<PayTypeFamilyScreen>(QString("employer-contributions"))},
            },
            {
                {"Employee", openPath("/payroll/employees/add")},
            }};
}
} // namespace routes
