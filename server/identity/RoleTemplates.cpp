#include "RoleTemplates.h"

namespace role_templates {

bool matches(const QString& pattern, const QString& key) {
    const QString p = pattern.toLower(), k = key.toLower();
    return k == p || k.startsWith(p + '.');
}

bool matchesAny(const QStringList& patterns, const QString& key) {
    for (const QString& p : patterns)
        if (matches(p, key)) return true;
    return false;
}

const QStringList& administrator() {
    static const QStringList patterns = {
        "authcontroller",     "portfoliocontroller", "clientcontroller",     "projectcontroller",
        "taskcontroller",     "invoicecontroller",   "paymentcontroller",    "bookkeepingcontroller",
        "employeecontroller", "contractcontroller",  "documentcontroller",   "settingscontroller",
        "reportcontroller",   "notificationcontroller", "productcontroller", "policycontroller"};
    return patterns;
}

const QStringList& baseline(const QString& memberRole) {
    // An editor works on the records but not on the portfolio, its settings or its team.
    static const QStringList editor = {"authcontroller",    "clientcontroller",  "projectcontroller",
                                       "taskcontroller",    "invoicecontroller", "paymentcontroller",
                                       "productcontroller", "reportcontroller",  "notificationcontroller",
                                       "portfoliocontroller.show", "portfoliocontroller.getusers"};
    static const QStringList viewer = {"authcontroller",          "reportcontroller.dashboard",
                                       "paymentcontroller.getdashboard", "clientcontroller.index",
                                       "clientcontroller.show",   "projectcontroller.index",
                                       "projectcontroller.show",  "taskcontroller.index",
                                       "taskcontroller.show",     "taskcontroller.getmytasks",
                                       "invoicecontroller.index", "invoicecontroller.show",
                                       "portfoliocontroller.show", "notificationcontroller"};
    static const QStringList none;
    const QString role = memberRole.toLower();
    if (role == "admin" || role == "administrator") return administrator();
    if (role == "editor") return editor;
    if (role == "viewer") return viewer;
    return none;
}

} // namespace role_templates
