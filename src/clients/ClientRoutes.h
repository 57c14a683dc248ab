#pragma once
#include "nav/Routes.h"

namespace routes {
// The clients module's screens and quick actions.
ModuleRoutes clients();
} // namespace routes
