#pragma once
#include "nav/Routes.h"

namespace routes {
// The bookkeeping module's screens and quick actions.
ModuleRoutes bookkeeping();
} // namespace routes
