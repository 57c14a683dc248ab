#pragma once
#include "nav/Routes.h"

namespace routes {
// The catalogue module's screens and quick actions.
ModuleRoutes catalogue();
} // namespace routes
