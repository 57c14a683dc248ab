#pragma once
#include "nav/Routes.h"

namespace routes {
ModuleRoutes banking();
} // namespace routes
