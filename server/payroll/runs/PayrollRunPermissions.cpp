#include "PayrollRunPermissions.h"

namespace payroll_run_permissions {
// Payslips carry salaries and tax: people who only read the books do not see them.
const QList<payroll_permissions::Key>& all() {
    using payroll_permissions::Rank;
    static const QList<payroll_permissions::Key> keys{
        {"payrollruncontroller.index", "List payroll runs", Rank::Viewer},
        {"payrollruncontroller.show", "View a payroll run", Rank::Viewer},
        {"payrollruncontroller.store", "Create payroll runs", Rank::Editor},
        {"payrollruncontroller.process", "Process payroll runs into payslips", Rank::Editor},
        {"payrollruncontroller.cancel", "Cancel payroll runs", Rank::Editor},
        {"payrollruncontroller.approve", "Approve processed payroll runs", Rank::Admin},
        {"payrollruncontroller.markpaid", "Mark approved payroll runs paid", Rank::Admin},
        {"payrollruncontroller.reopen", "Reopen payroll runs, voiding their payslips", Rank::Admin},
        {"payslipcontroller.index", "List payslips", Rank::Editor},
        {"payslipcontroller.show", "View payslips and their PDFs", Rank::Editor},
        {"payslipcontroller.send", "E-mail payslips to employees", Rank::Editor},
        {"payslipcontroller.processqueue", "Send the queued payslip e-mails", Rank::Editor},
        {"payrollfilingcontroller.emp201", "View and export the monthly EMP201 figures", Rank::Admin},
        {"payrollfilingcontroller.irp5", "View and export the tax-year certificate figures", Rank::Admin},
        {"overtimecontroller.index", "View employees' overtime", Rank::Editor},
        {"overtimecontroller.store", "Log overtime", Rank::Editor},
        {"overtimecontroller.approve", "Approve overtime for payment", Rank::Editor},
        {"commissioncontroller.index", "View employees' commissions", Rank::Editor},
        {"commissioncontroller.store", "Log commissions", Rank::Editor},
        {"commissioncontroller.approve", "Approve commissions for payment", Rank::Editor},
        {"payrollsettingscontroller.statutory", "View the payroll's statutory settings", Rank::Editor},
        {"payrollsettingscontroller.updatestatutory", "Change the payroll's statutory settings", Rank::Admin},
    };
    return keys;
}
} // namespace payroll_run_permissions
