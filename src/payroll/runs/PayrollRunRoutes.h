#pragma once
#include "nav/Routes.h"

namespace routes {
// The screens of payroll runs, payslips and SARS filing.
ModuleRoutes payrollRuns();
} // namespace routes
