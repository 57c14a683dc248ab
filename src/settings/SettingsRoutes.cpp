#include "SettingsRoutes.h"

#include "settings/SettingsScreen.h"

namespace routes {
ModuleRoutes settings() {
    return {{
                {"/settings", true, "Portfolio settings", screenOf<SettingsScreen>()},
            },
            {}};
}
} // namespace routes
