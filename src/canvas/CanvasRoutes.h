#pragma once
#include "nav/Routes.h"

namespace routes {
// The business model canvas screens.
ModuleRoutes canvas();
} // namespace routes
