// The notifications module: what members are told (raised by other modules through Notify.h),
// their read marks and their choices.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerNotificationRoutes(Router&);

void registerNotificationsModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"notificationcontroller.index",
         "Read one's own notifications, mark them read and choose what arrives", Rank::Viewer},
    });
    registerNotificationRoutes(router);
}
