#pragma once
#include "nav/Routes.h"

namespace routes {
// The payroll module's screens (employees, the payroll structure and payroll types) and its
// quick action.
ModuleRoutes payroll();
} // namespace routes
