#include "RouteTable.h"

#include "PlaceholderScreen.h"
#include "affiliates/AffiliateRoutes.h"
#include "billing/BillingRoutes.h"
#include "bookkeeping/BookkeepingRoutes.h"
#include "calendar/CalendarRoutes.h"
#include "canvas/CanvasRoutes.h"
#include "catalogue/CatalogueRoutes.h"
#include "clients/ClientRoutes.h"
#include "dashboard/DashboardRoutes.h"
#include "frame/GuidesScreen.h"
#include "hr/HrRoutes.h"
#include "identity/IdentityRoutes.h"
#include "leads/LeadRoutes.h"
#include "mail/MailRoutes.h"
#include "notifications/NotificationRoutes.h"
#include "payments/PaymentRoutes.h"
#include "payroll/PayrollRoutes.h"
#include "payroll/leave/LeaveRoutes.h"
#include "payroll/runs/PayrollRunRoutes.h"
#include "projects/ProjectRoutes.h"
#include "quotes/QuoteRoutes.h"
#include "reports/ReportRoutes.h"
#include "settings/SettingsRoutes.h"
#include "tasks/TaskRoutes.h"

namespace routes {
namespace {
struct Planned {
    const char* pattern;
    bool guarded;
    const char* name;
};

// Areas whose modules are not built yet: each path shows a plain placeholder naming its screen.
ModuleRoutes planned(std::initializer_list<Planned> paths, QList<QuickAction> quickActions = {}) {
    ModuleRoutes out{{}, std::move(quickActions)};
    for (const Planned& p : paths)
        out.routes.push_back({p.pattern, p.guarded, p.name, [name = QString(p.name)](const ScreenArgs&) {
                                  return new PlaceholderScreen(name);
                              }});
    return out;
}

ModuleRoutes others() {
    ModuleRoutes out = planned({
        {"/bookkeeping/banking", true, "Bank feeds"},
        {"/connect-bank", true, "Bank connection"},
        {"/banking/mail-importer", true, "Bank e-mail importer"},
        {"/reporting/dashboard", true, "Reporting dashboard"},
        {"/hosting", true, "Web hosting"},
        {"/hosting/domain-registrars", true, "Domain registrars"},
        {"/admin/whatsapp", true, "WhatsApp messaging"},
        {"/admin", true, "Administration"},
        {"/admin/blogs", true, "Blog articles"},
        {"/admin/blogs/new", true, "New blog article"},
        {"/admin/blogs/edit/:blogId", true, "Edit blog article"},
        {"/admin/newsletter", true, "Newsletter"},
    });
    out.routes.push_back({"/guides", true, "How-to guides", screenOf<GuidesScreen>()});
    return out;
}

// Every module, one line each; the header's "Add" menu follows this order.
std::vector<ModuleRoutes> modules() {
    return {bookkeeping(), billing(),      quotes(),   clients(),       leads(),    payroll(),
            payrollRuns(), payrollLeave(), projects(), tasks(),         identity(), dashboard(),
            catalogue(),   payments(),     calendar(), mail(),          hr(),       affiliates(),
            canvas(),      reports(),      settings(), notifications(), others()};
}
} // namespace

const RouteSet& table() {
    static const RouteSet set = [] {
        std::vector<RouteEntry> all;
        for (ModuleRoutes& module : modules())
            std::move(module.routes.begin(), module.routes.end(), std::back_inserter(all));
        return RouteSet(std::move(all));
    }();
    return set;
}

const QList<QuickAction>& quickActions() {
    static const QList<QuickAction> actions = [] {
        QList<QuickAction> all;
        for (const ModuleRoutes& module : modules())
            all += module.quickActions;
        return all;
    }();
    return actions;
}

std::optional<RouteMatch> match(const QString& path) {
    return table().match(path);
}

} // namespace routes
