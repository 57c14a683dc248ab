#pragma once
#include "nav/Routes.h"

namespace routes {
// The quotes module's screens and quick actions.
ModuleRoutes quotes();
} // namespace routes
