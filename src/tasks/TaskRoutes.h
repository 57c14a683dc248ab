#pragma once
#include "nav/Routes.h"

namespace routes {
// The tasks module's screens.
ModuleRoutes tasks();
} // namespace routes
