#pragma once
#include "nav/Routes.h"

namespace routes {
// The leads module's screens.
ModuleRoutes leads();
} // namespace routes
