#pragma once
#include "nav/Routes.h"

namespace routes {
ModuleRoutes affiliates();
}
