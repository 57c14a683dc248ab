#include "SettingsRoutes.h"

#include "settings/ProfileScreen.h"
#include "settings/SettingsScreen.h"

namespace routes {
ModuleRoutes settings() {
    return {{
                {"/settings", true, "Portfolio settings", screenOf<SettingsScreen>()},
                {"/profile", true, "Profile", screenOf<ProfileScreen>()},
                {"/settings/profile", true, "Profile", screenOf<ProfileScreen>()},
            },
            {}};
}
} // namespace routes
