#pragma once
#include "nav/Routes.h"

namespace routes {
// The member's notifications.
ModuleRoutes notifications();
} // namespace routes
