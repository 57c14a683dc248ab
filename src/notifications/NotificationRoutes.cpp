#include "NotificationRoutes.h"

#include "notifications/NotificationsScreen.h"

namespace routes {
ModuleRoutes notifications() {
    return {{{"/notifications", true, "Notifications", screenOf<NotificationsScreen>()}}, {}};
}
} // namespace routes
