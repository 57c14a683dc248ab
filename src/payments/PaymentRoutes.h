#pragma once
#include "nav/Routes.h"

namespace routes {
// The payments module's screens and quick actions.
ModuleRoutes payments();
} // namespace routes
