#pragma once
#include "nav/Routes.h"

namespace routes {
// The business report screens.
ModuleRoutes reports();
} // namespace routes
