#pragma once
#include "nav/Routes.h"

namespace routes {
// The dashboard module's screens and quick actions.
ModuleRoutes dashboard();
} // namespace routes
