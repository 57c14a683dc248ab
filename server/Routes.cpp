#include "Routes.h"

#include "http/Router.h"
#include "identity/Permissions.h"

#include <stdexcept>

// One line per module; each registers its own keys and routes (<module>/<module>_module.cpp), and
// the order does not matter.
void registerHealthRoutes(Router&);
void registerIdentityModule(Router&);
void registerClientsModule(Router&);
void registerBillingModule(Router&);
void registerPaymentsModule(Router&);
void registerBookkeepingModule(Router&);
void registerQuotesModule(Router&);
void registerCatalogueModule(Router&);
void registerDashboardModule(Router&);
void registerPayrollModule(Router&);
void registerPayrollRunsModule(Router&);
void registerPayrollAutomationModule(Router&);
void registerPayrollAnalyticsModule(Router&);
void registerLeaveModule(Router&);
void registerProjectsModule(Router&);
void registerTasksModule(Router&);
void registerLeadsModule(Router&);
void registerCalendarModule(Router&);
void registerHrModule(Router&);
void registerMailModule(Router&);
void registerAssistantModule(Router&);
void registerSettingsModule(Router&);
void registerNotificationsModule(Router&);
void registerSearchModule(Router&);
void registerCanvasModule(Router&);
void registerAffiliatesModule(Router&);
void registerReportsModule(Router&);

void registerRoutes(Router& router) {
    registerHealthRoutes(router);
    registerIdentityModule(router);
    registerClientsModule(router);
    registerBillingModule(router);
    registerPaymentsModule(router);
    registerBookkeepingModule(router);
    registerQuotesModule(router);
    registerCatalogueModule(router);
    registerDashboardModule(router);
    registerPayrollModule(router);
    registerPayrollRunsModule(router);
    registerPayrollAutomationModule(router);
    registerPayrollAnalyticsModule(router);
    registerLeaveModule(router);
    registerProjectsModule(router);
    registerTasksModule(router);
    registerLeadsModule(router);
    registerCalendarModule(router);
    registerHrModule(router);
    registerMailModule(router);
    registerAssistantModule(router);
    registerSettingsModule(router);
    registerNotificationsModule(router);
    registerSearchModule(router);
    registerCanvasModule(router);
    registerAffiliatesModule(router);
    registerReportsModule(router);
    for (const QString& key : router.permissionKeys())
        if (!permissions::find(key))
            throw std::logic_error(("a route needs " + key + ", which no module declares").toStdString());
}
