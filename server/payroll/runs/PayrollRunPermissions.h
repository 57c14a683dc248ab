#pragma once
#include "payroll/PayrollPermissions.h"

// The permission keys of payroll runs, payslips and filing, each with what it allows and the
// lowest member role that holds it.
namespace payroll_run_permissions {
const QList<payroll_permissions::Key>& all();
} // namespace payroll_run_permissions
