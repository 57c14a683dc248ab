#include "RoleTemplates.h"

namespace role_templates {

const QList<Template>& all() {
    static const QList<Template> templates = {
        {"admin",
         "Administrator",
         "Full system access with ability to manage all settings, users, and configurations",
         {"authcontroller", "portfoliocontroller", "clientcontroller", "projectcontroller", "taskcontroller",
          "invoicecontroller", "paymentcontroller", "bookkeepingcontroller", "employeecontroller",
          "contractcontroller", "documentcontroller", "settingscontroller", "reportcontroller",
          "notificationcontroller", "productcontroller", "policycontroller", "quotecontroller",
          "invoicetemplatecontroller"}},
        {"manager",
         "Manager",
         "Full access to manage operations, view reports, and supervise team members",
         {"authcontroller", "clientcontroller", "projectcontroller", "taskcontroller",
          "reportcontroller.dashboard", "reportcontroller.clients", "reportcontroller.projects",
          "reportcontroller.timetracking", "paymentcontroller.getdashboard", "portfoliocontroller.show",
          "portfoliocontroller.getanalytics"}},
        {"accountant",
         "Accountant",
         "Access to financial records, bookkeeping, invoices, and payment tracking",
         {"authcontroller", "bookkeepingcontroller", "invoicecontroller", "paymentcontroller",
          "reportcontroller.dashboard", "reportcontroller.financial", "reportcontroller.revenue",
          "reportcontroller.invoices", "settingscontroller.gettaxsettings",
          "settingscontroller.getinvoicesettings", "quotecontroller", "invoicetemplatecontroller"}},
        {"hr",
         "HR Manager",
         "Manage employees, payroll, contracts, and human resources operations",
         {"authcontroller", "employeecontroller", "contractcontroller", "policycontroller",
          "documentcontroller", "reportcontroller.dashboard", "reportcontroller.employees",
          "portfoliocontroller.getusers", "portfoliocontroller.inviteuser",
          "portfoliocontroller.updateuserrole"}},
        {"project-team",
         "Project Team",
         "Collaborate on projects, manage tasks, and track progress with the team",
         {"authcontroller", "projectcontroller.index", "projectcontroller.show", "projectcontroller.gettasks",
          "projectcontroller.getprojectstats", "projectcontroller.getreports", "taskcontroller.index",
          "taskcontroller.show", "taskcontroller.store", "taskcontroller.update", "taskcontroller.getmytasks",
          "taskcontroller.getoverduetasks", "taskcontroller.gettaskstats", "taskcontroller.addcomment",
          "taskcontroller.logtime", "clientcontroller.index", "clientcontroller.show",
          "clientcontroller.getprojects", "reportcontroller.dashboard"}},
        {"viewer",
         "Viewer",
         "Read-only access to view data without making changes or modifications",
         {"authcontroller", "reportcontroller.dashboard", "paymentcontroller.getdashboard",
          "clientcontroller.index", "clientcontroller.show", "projectcontroller.index",
          "projectcontroller.show", "taskcontroller.index", "taskcontroller.show",
          "taskcontroller.getmytasks", "invoicecontroller.index", "invoicecontroller.show",
          "quotecontroller.index", "quotecontroller.show"}},
    };
    return templates;
}

const Template& byId(const QString& id) {
    for (const Template& t : all())
        if (t.id == id) return t;
    return all().first();
}

bool matches(const QString& pattern, const QString& key) {
    const QString p = pattern.toLower(), k = key.toLower();
    return k == p || k.startsWith(p + '.');
}

bool matchesAny(const QStringList& patterns, const QString& key) {
    for (const QString& p : patterns)
        if (matches(p, key)) return true;
    return false;
}

QStringList keysFor(const Template& t, const QStringList& keys) {
    QStringList out;
    for (const QString& pattern : t.patterns)
        for (const QString& key : keys)
            if (matches(pattern, key) && !out.contains(key)) out << key;
    return out;
}

} // namespace role_templates
