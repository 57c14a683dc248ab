#include "PayrollRunPermissions.h"

namespace payroll_run_permissions {
// Payslips carry salaries and tax: people who only read the books do not see them.
const QList<Key>& all() {
    static const QList<Key> keys{
        {"payrollruncontroller.index", "List payroll runs", "viewer"},
        {"payrollruncontroller.show", "View a payroll run", "viewer"},
        {"payrollruncontroller.store", "Create payroll runs", "editor"},
        {"payrollruncontroller.process", "Process payroll runs into payslips", "editor"},
        {"payrollruncontroller.cancel", "Cancel payroll runs", "editor"},
        {"payrollruncontroller.approve", "Approve processed payroll runs", "admin"},
        {"payrollruncontroller.markpaid", "Mark approved payroll runs paid", "admin"},
        {"payrollruncontroller.reopen", "Reopen payroll runs, voiding their payslips", "admin"},
        {"payslipcontroller.index", "List payslips", "editor"},
        {"payslipcontroller.show", "View payslips and their PDFs", "editor"},
        {"payslipcontroller.send", "E-mail payslips to employees", "editor"},
        {"payslipcontroller.processqueue", "Send the queued payslip e-mails", "editor"},
        {"payrollfilingcontroller.emp201", "View and export the monthly EMP201 figures", "admin"},
        {"payrollfilingcontroller.irp5", "View and export the tax-year certificate figures", "admin"},
        {"payrollsettingscontroller.statutory", "View the payroll's statutory settings", "editor"},
        {"payrollsettingscontroller.updatestatutory", "Change the payroll's statutory settings", "admin"},
    };
    return keys;
}
} // namespace payroll_run_permissions
