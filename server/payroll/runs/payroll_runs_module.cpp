// Payroll runs, payslips, filing and the variable pay runs take up: their permission keys and routes.
// Payslips carry salaries and tax: members who only read the books do not see them (list and view
// are editors' keys).
#include "http/Router.h"
#include "identity/Permissions.h"

void registerPayrollRunRoutes(Router&);
void registerPayslipRoutes(Router&);
void registerPayrollFilingRoutes(Router&);
void registerVariablePayRoutes(Router&);
void registerRunBonusRoutes(Router&);

void registerPayrollRunsModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"payrollruncontroller.index", "List payroll runs", Rank::Viewer},
        {"payrollruncontroller.show", "View a payroll run", Rank::Viewer},
        {"payrollruncontroller.store", "Create payroll runs", Rank::Editor},
        {"payrollruncontroller.process", "Process payroll runs into payslips", Rank::Editor},
        {"payrollruncontroller.bonus", "Enter bonuses on draft payroll runs", Rank::Editor},
        {"payrollruncontroller.cancel", "Cancel payroll runs", Rank::Editor},
        {"payrollruncontroller.approve", "Approve processed payroll runs", Rank::Admin},
        {"payrollruncontroller.markpaid", "Mark approved payroll runs paid", Rank::Admin},
        {"payrollruncontroller.reopen", "Reopen payroll runs, voiding their payslips", Rank::Admin},
        {"payslipcontroller.list", "List payslips", Rank::Editor},
        {"payslipcontroller.view", "View payslips and their PDFs", Rank::Editor},
        {"payslipcontroller.send", "E-mail payslips to employees", Rank::Editor},
        {"payslipcontroller.processqueue", "Send the queued payslip e-mails", Rank::Editor},
        {"payrollfilingcontroller.emp201", "View and export the monthly EMP201 figures", Rank::Admin},
        {"payrollfilingcontroller.irp5", "View and export the tax-year certificate figures", Rank::Admin},
        {"overtimecontroller.index", "View employees' overtime", Rank::Viewer},
        {"overtimecontroller.store", "Log overtime", Rank::Editor},
        {"overtimecontroller.update", "Change logged overtime not yet paid", Rank::Editor},
        {"overtimecontroller.destroy", "Delete logged overtime not yet paid", Rank::Editor},
        {"overtimecontroller.approve", "Approve overtime for payment", Rank::Editor},
        {"commissioncontroller.index", "View employees' commissions", Rank::Viewer},
        {"commissioncontroller.store", "Log commissions", Rank::Editor},
        {"commissioncontroller.update", "Change logged commissions not yet paid", Rank::Editor},
        {"commissioncontroller.destroy", "Delete logged commissions not yet paid", Rank::Editor},
        {"commissioncontroller.approve", "Approve commissions for payment", Rank::Editor},
        {"payrollsettingscontroller.statutory", "View the payroll's statutory settings", Rank::Editor},
        {"payrollsettingscontroller.updatestatutory", "Change the payroll's statutory settings", Rank::Admin},
    });
    registerPayrollRunRoutes(router);
    registerPayslipRoutes(router);
    registerPayrollFilingRoutes(router);
    registerVariablePayRoutes(router);
    registerRunBonusRoutes(router);
}
