#pragma once
#include "nav/Routes.h"

namespace routes {
// The billing module's screens and quick actions.
ModuleRoutes billing();
} // namespace routes
