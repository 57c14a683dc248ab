#pragma once
#include "nav/Routes.h"

namespace routes {
// Overtime and commissions management, leave management, leave types and the team's leave calendar.
ModuleRoutes payrollLeave();
} // namespace routes
