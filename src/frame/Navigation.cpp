#include "Navigation.h"

#include <QHash>
#include <QRegularExpression>

namespace navigation {
namespace {
Rule is(const QString& target) {
    return [target](const QString& p) { return p == target; };
}
Rule startsWith(const QStringList& prefixes) {
    return [prefixes](const QString& p) {
        for (const QString& x : prefixes)
            if (p.startsWith(x)) return true;
        return false;
    };
}
Rule any(std::initializer_list<Rule> rules) {
    QList<Rule> list(rules);
    return [list](const QString& p) {
        for (const Rule& r : list)
            if (r(p)) return true;
        return false;
    };
}
Item item(const QString& title, const QString& target, const QString& heading = {}, Rule active = {}) {
    return Item{title, target, heading, active ? active : is(target)};
}

bool isPortfolioDetail(const QString& path) {
    static const QRegularExpression detail("^/portfolios/[^/]+$");
    return detail.match(path).hasMatch();
}

bool invoicingActive(const QString& p) {
    return p == "/billing" ||
           startsWith({"/create-invoice", "/quotes", "/invoice-templates", "/create-quote"})(p);
}
bool payrollActive(const QString& p) {
    return p.startsWith("/payroll") || p == "/reports/payroll";
}
bool settingsActive(const QString& p) {
    return p.startsWith("/settings") || p == "/profile" || p == "/notifications";
}

QList<Item> payrollItems(bool payrollMode) {
    const QString setup = payrollMode ? "Configuration" : "Setup";
    const Rule employees =
        payrollMode ? any({is("/payroll"), is("/payroll/employees"), startsWith({"/payroll/employee/"})})
                    : any({is("/payroll"), is("/payroll/employees")});
    return {item("Getting Started", "/payroll/getting-started", "Start Here"),
            item("Employees", "/payroll/employees", "Operations", employees),
            item("Payroll Runs", "/payroll/runs", "Operations",
                 payrollMode ? startsWith({"/payroll/runs"}) : Rule{}),
            item("Payslips", "/payroll/payslips", "Operations",
                 startsWith({"/payroll/payslips", "/payroll/payslip/"})),
            item("Overtime Management", "/payroll/overtime-management", "Variable Pay"),
            item("Commissions Management", "/payroll/commissions-management", "Variable Pay"),
            item("Leave Management", "/payroll/leave-management", "Variable Pay"),
            item("Payroll Types", "/payroll/types", setup,
                 payrollMode ? any({is("/payroll/types"), is("/payroll/deductions"),
                                    is("/payroll/allowances/types"), is("/payroll/leave/types")})
                             : Rule{}),
            item("Structure", "/payroll/structure", setup),
            item("Contributions", "/payroll/employer-contributions", setup),
            item("Automation", "/payroll/automation", setup),
            item("Payroll Analytics", "/reports/payroll", "Insights")};
}

Entry plain(const QString& id, const QString& title, const QString& icon, const QString& target, int block,
            Rule active = {}) {
    return Entry{id, title, icon, target, {}, active ? active : is(target), block, {}};
}
Entry group(const QString& id, const QString& title, const QString& icon, QList<Item> items, Rule active,
            int block) {
    return Entry{id, title, icon, {}, std::move(items), std::move(active), block, {}};
}

Entry settingsGroup(int block) {
    return group("settings", "Settings", "settings",
                 {item("Portfolio settings", "/settings", {}, is("/settings")),
                  item("Notifications", "/notifications", {}, is("/notifications")),
                  item("Roles", "/settings/roles"), item("Users & Invitations", "/settings/users"),
                  item("Profile", "/settings/profile", {}, any({is("/settings/profile"), is("/profile")})),
                  item("Permissions", "/settings/permissions")},
                 settingsActive, block);
}
} // namespace

QList<Entry> entries(const QString& mode, const QString& path, bool showAdmin) {
    if (mode == "payroll") {
        QList<Entry> out;
        int block = 0;
        QString heading;
        for (const Item& i : payrollItems(true)) {
            if (i.heading != heading) {
                heading = i.heading;
                ++block;
            }
            static const QHash<QString, QString> icons = {{"/payroll/getting-started", "play"},
                                                          {"/payroll/employees", "users"},
                                                          {"/payroll/runs", "payroll"},
                                                          {"/payroll/payslips", "invoice"},
                                                          {"/payroll/overtime-management", "calendar"},
                                                          {"/payroll/commissions-management", "gift"},
                                                          {"/payroll/leave-management", "calendar"},
                                                          {"/payroll/types", "layers"},
                                                          {"/payroll/structure", "layout"},
                                                          {"/payroll/employer-contributions", "briefcase"},
                                                          {"/payroll/automation", "refresh"},
                                                          {"/reports/payroll", "chart"}};
            Entry e = plain(i.target, i.title, icons.value(i.target, "payroll"), i.target, block, i.active);
            e.heading = heading;
            out << e;
        }
        out << plain("dashboard", "Dashboard", "home", "/", 100, any({is("/"), is("/dashboard")}));
        out.last().heading = "Mode";
        out << plain("settings", "Settings", "settings", "/settings", 100, settingsActive);
        out.last().heading = "Mode";
        return out;
    }
    if (mode == "work") {
        QList<Entry> out{
            plain("projects", "Projects", "folder", "/projects", 1, startsWith({"/projects", "/project/"})),
            plain("dashboard", "Dashboard", "home", "/", 100),
            group("reports", "Reports", "chart",
                  {item("Payroll Analytics", "/reports/payroll"),
                   item("Task Performance", "/reporting/tasks"),
                   item("Project Performance", "/reporting/projects")},
                  startsWith({"/reports", "/reporting"}), 100),
            plain("affiliates", "Refer and Earn", "gift", "/affiliates", 100),
            plain("settings", "Settings", "settings", "/settings/profile", 100, settingsActive)};
        out[0].heading = "Projects";
        for (int i = 1; i < out.size(); ++i)
            out[i].heading = "Mode";
        return out;
    }
    QList<Entry> out;
    out << plain("dashboard", "Dashboard", "home", "/", 1);
    if (isPortfolioDetail(path))
        out << group("portfolios", "Portfolios", "briefcase", {item("Overview", path)}, isPortfolioDetail, 1);
    else
        out << plain("portfolios", "Portfolios", "briefcase", "/portfolios", 1);
    out << plain("projects", "Projects", "folder", "/projects", 2)
        << plain("tasks", "Tasks", "check", "/tasks", 2)
        << plain("planner", "Planner", "calendar", "/calendar", 2);
    out << plain("customers", "Customers", "users", "/clients", 3)
        << plain("services", "Services", "layers", "/services", 3);
    out << group(
        "invoicing", "Invoicing", "invoice",
        {item("Invoices", "/billing"), item("Quotations", "/quotes"), item("Tax Rates", "/billing/tax"),
         item("Invoice Templates", "/invoice-templates/studio", {}, startsWith({"/invoice-templates"})),
         item("Payment Gateways", "/settings/payment-gateways")},
        invoicingActive, 3);
    out << group("bookkeeping", "Bookkeeping", "book",
                 {item("Overview", "/bookkeeping/financial"), item("Accounts", "/bookkeeping/accounts"),
                  item("Add Transaction", "/bookkeeping/transactions/batch", "Transactions"),
                  item("Allocated", "/bookkeeping/transactions/allocated", "Transactions"),
                  item("Connect Bank", "/connect-bank", "Transactions"),
                  item("Balance Sheet", "/bookkeeping/balance-sheet", "Reporting"),
                  item("Trial Balance", "/bookkeeping/trial-balance", "Reporting"),
                  item("Profit & Loss", "/bookkeeping/profit-loss", "Reporting")},
                 startsWith({"/bookkeeping"}), 4);
    out << group("documents", "Documents", "document",
                 {item("Contracts", "/hr/contracts"), item("Templates", "/hr/templates"),
                  item("Documentation", "/hr/documentation")},
                 startsWith({"/hr"}), 5);
    out << group("payroll", "Payroll", "payroll", payrollItems(false), payrollActive, 5);
    out << group("reports", "Reports", "chart",
                 {item("Revenue", "/reports/revenue"), item("Invoices", "/reports/invoices"),
                  item("Clients", "/reports/clients"), item("Services", "/reports/services"),
                  item("Tax", "/reports/tax"), item("Payroll Analytics", "/reports/payroll"),
                  item("Task Performance", "/reporting/tasks"),
                  item("Project Performance", "/reporting/projects")},
                 startsWith({"/reports"}), 6);
    out << plain("affiliates", "Refer and Earn", "gift", "/affiliates", 7);
    if (showAdmin) out << plain("admin", "Admin", "shield", "/admin", 7);
    out << settingsGroup(7);
    return out;
}

QSet<QString> groupsOpenAt(const QString& path) {
    QSet<QString> open;
    if (path.startsWith("/bookkeeping")) open << "bookkeeping";
    if (payrollActive(path)) open << "payroll";
    if (path.startsWith("/hr")) open << "documents";
    if (path.startsWith("/reports")) open << "reports";
    if (isPortfolioDetail(path)) open << "portfolios";
    if (invoicingActive(path)) open << "invoicing";
    if (settingsActive(path)) open << "settings";
    return open;
}

void SidebarState::toggle(const QString& group) {
    if (!expanded_) {
        expanded_ = true;
        open_ = {group};
        return;
    }
    if (open_.contains(group))
        open_.remove(group);
    else
        open_ = {group};
}

void SidebarState::locationChanged(const QString& path) {
    for (const char* followed : {"invoicing", "settings"}) {
        const bool belongs = groupsOpenAt(path).contains(followed);
        if (belongs)
            open_.insert(followed);
        else
            open_.remove(followed);
    }
}

QList<Item> bottomBar() {
    return {item("Home", "/dashboard"), item("Tasks", "/tasks"),
            item("Payroll", "/payroll", {}, startsWith({"/payroll"})),
            item("Accounting", "/bookkeeping", {}, startsWith({"/bookkeeping"})),
            item("Contracts", "/hr/contracts", {}, startsWith({"/hr/contracts"}))};
}

} // namespace navigation
