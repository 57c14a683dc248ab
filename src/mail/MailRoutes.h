#pragma once
#include "nav/Routes.h"

namespace routes {
// The mail module's screens: the mail settings and the outbox.
ModuleRoutes mail();
} // namespace routes
