#pragma once
#include "nav/Routes.h"

namespace routes {
// The HR documents screens: the templates, the documents issued to employees and the screen that
// drafts one.
ModuleRoutes hr();
} // namespace routes
