#pragma once
#include "nav/Routes.h"

namespace routes {
// The planner's screens.
ModuleRoutes calendar();
} // namespace routes
