#pragma once
#include "nav/Routes.h"

namespace routes {
// The identity module's screens and quick actions.
ModuleRoutes identity();
} // namespace routes
