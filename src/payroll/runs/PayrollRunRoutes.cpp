#include "PayrollRunRoutes.h"

#include "payroll/analytics/PayrollAnalyticsScreen.h"
#include "payroll/automation/PayrollAutomationScreen.h"
#include "payroll/automation/PayrollGettingStartedScreen.h"
#include "payroll/runs/CreateRunScreen.h"
#include "payroll/runs/EmployeePayslipsScreen.h"
#include "payroll/runs/PayrollFilingScreen.h"
#include "payroll/runs/PayrollRunsScreen.h"
#include "payroll/runs/PayslipViewScreen.h"
#include "payroll/runs/PayslipsScreen.h"
#include "payroll/runs/ProcessPayslipsScreen.h"

namespace routes {
ModuleRoutes payrollRuns() {
    return {{
                {"/payroll/runs", true, "Payroll runs", screenOf<PayrollRunsScreen>()},
                {"/payroll/runs/create", true, "New payroll run", screenOf<CreateRunScreen>()},
                {"/payroll/payslips", true, "Payslips", screenOf<PayslipsScreen>()},
                {"/payroll/payslips/drafts", true, "Draft payslips", screenOf<ProcessPayslipsScreen>()},
                {"/payroll/payslips/pending", true, "Pending payslips", screenOf<ProcessPayslipsScreen>()},
                {"/payroll/employee/:employeeId/payslips", true, "Employee payslips",
                 screenOf<EmployeePayslipsScreen>()},
                {"/payroll/payslip/:employeeId/:runId", true, "Payslip", screenOf<PayslipViewScreen>()},
                {"/payroll/payslip/details/:employeeId/:payslipId", true, "Payslip details",
                 screenOf<PayslipViewScreen>()},
                {"/payroll/filing", true, "SARS filing", screenOf<PayrollFilingScreen>()},
                {"/payroll/getting-started", true, "Payroll getting started",
                 screenOf<PayrollGettingStartedScreen>()},
                {"/payroll/automation", true, "Payroll automation", screenOf<PayrollAutomationScreen>()},
                {"/reports/payroll", true, "Payroll Analytics", screenOf<PayrollAnalyticsScreen>()},
            },
            {}};
}
} // namespace routes
