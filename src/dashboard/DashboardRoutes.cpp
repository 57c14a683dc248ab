#include "DashboardRoutes.h"

#include "dashboard/DashboardScreen.h"

namespace routes {
ModuleRoutes dashboard() {
    return {{
                {"/", true, "Dashboard", screenOf<DashboardScreen>()},
                {"/dashboard", true, "Dashboard", screenOf<DashboardScreen>()},
            },
            {

            }};
}
} // namespace routes
