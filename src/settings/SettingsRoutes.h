#pragma once
#include "nav/Routes.h"

namespace routes {
// The portfolio's settings and the member's profile.
ModuleRoutes settings();
} // namespace routes
