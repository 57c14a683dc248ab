#pragma once
#include "nav/Routes.h"

namespace routes {
// The projects module's screens and quick actions.
ModuleRoutes projects();
} // namespace routes
