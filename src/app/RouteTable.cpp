#include "RouteTable.h"

#include "PlaceholderScreen.h"
#include "billing/InvoiceCreateScreen.h"
#include "billing/InvoiceDetailScreen.h"
#include "billing/InvoiceListScreen.h"
#include "billing/PdfTestScreen.h"
#include "bookkeeping/BatchTransactionsScreen.h"
#include "bookkeeping/ChartOfAccountsScreen.h"
#include "bookkeeping/StatementScreen.h"
#include "bookkeeping/TransactionsScreen.h"
#include "catalogue/CatalogueScreen.h"
#include "catalogue/TaxRatesScreen.h"
#include "clients/ClientDetailScreen.h"
#include "clients/ClientDialog.h"
#include "clients/ClientListScreen.h"
#include "dashboard/DashboardScreen.h"
#include "frame/GuidesScreen.h"
#include "identity/AcceptInviteScreen.h"
#include "identity/LoginScreen.h"
#include "identity/PasswordScreens.h"
#include "identity/PermissionsScreen.h"
#include "identity/PortfolioDetailScreen.h"
#include "identity/PortfolioListScreen.h"
#include "identity/RolesScreen.h"
#include "identity/SignupScreen.h"
#include "identity/UsersScreen.h"
#include "mail/MailSettingsScreen.h"
#include "mail/OutboxScreen.h"
#include "nav/Router.h"
#include "payments/InvoicePayScreen.h"
#include "payments/PaymentGatewaysScreen.h"
#include "payments/PaymentReturnScreen.h"
#include "payments/PublicPayScreen.h"
#include "quotes/QuoteEditorScreen.h"
#include "quotes/QuoteListScreen.h"
#include "quotes/QuoteRespondScreen.h"

namespace routes {
namespace {
template <typename T> ScreenFactory make() {
    return [](const ScreenArgs& args) { return new T(args); };
}

template <typename T, typename Variant> ScreenFactory make(const Variant& variant) {
    return [variant](const ScreenArgs& args) { return new T(args, variant); };
}

// A screen whose module is not built yet shows a plain placeholder naming it.
ScreenFactory placeholder(const QString& name) {
    return [name](const ScreenArgs&) { return new PlaceholderScreen(name); };
}

RouteEntry r(const char* pattern, bool guarded, const char* name, ScreenFactory factory = {}) {
    return RouteEntry{pattern, guarded, name, factory ? factory : placeholder(name)};
}
} // namespace

const QList<QuickAction>& quickActions() {
    const auto go = [](const char* path) {
        return [path](AppContext& app, QWidget*) { app.router->navigate(path); };
    };
    static const QList<QuickAction> actions = {
        {"Transaction", go("/bookkeeping/transactions/batch")},
        {"Invoice", go("/create-invoice")},
        {"Quote", go("/create-quote")},
        {"Client", openNewClient},
        {"Employee", go("/payroll/employees/add")},
        {"Invite Member", go("/settings/users")},
    };
    return actions;
}

const std::vector<RouteEntry>& table() {
    static const std::vector<RouteEntry> entries = {
        r("/", true, "Dashboard", make<DashboardScreen>()),
        r("/dashboard", true, "Dashboard", make<DashboardScreen>()),
        r("/guides", true, "How-to guides", make<GuidesScreen>()),
        r("/portfolios", true, "Portfolios", make<PortfolioListScreen>()),
        r("/portfolios/:portfolioId", true, "Portfolio", make<PortfolioDetailScreen>()),
        r("/calendar", true, "Calendar"),
        r("/leads", true, "Leads"),
        r("/business-model-canvas", true, "Business model canvases"),
        r("/business-model-canvas/view/:id", true, "Business model canvas"),
        r("/projects", true, "Projects"),
        r("/project/:projectId", true, "Project"),
        r("/project-report/:projectId", true, "Project report"),
        r("/tasks", true, "Tasks"),
        r("/clients", true, "Clients", make<ClientListScreen>()),
        r("/clients/:clientId", true, "Client", make<ClientDetailScreen>()),
        r("/debug/clients/:clientId", false, "Client", make<ClientDetailScreen>()),
        r("/services", true, "Services", make<CatalogueScreen>()),
        r("/billing", true, "Invoices", make<InvoiceListScreen>()),
        r("/billing/tax", true, "Tax rates", make<TaxRatesScreen>()),
        r("/create-invoice", true, "New invoice", make<InvoiceCreateScreen>()),
        r("/billing/invoice-pdf-test", true, "Invoice PDF test bench", make<PdfTestScreen>()),
        r("/invoice-templates/studio", true, "Template studio"),
        r("/invoice-templates/studio/new", true, "Template studio, new template"),
        r("/invoice-templates/studio/edit/:templateId", true, "Template studio, template"),
        r("/quotes", true, "Quotes", make<QuoteListScreen>()),
        r("/create-quote", true, "New quote", make<QuoteEditorScreen>()),
        r("/quote/:quoteId", true, "Quote", make<QuoteEditorScreen>()),
        r("/quotes/respond", false, "Quote response", make<QuoteRespondScreen>()),
        r("/invoice/:invoiceId", true, "Invoice", make<InvoiceDetailScreen>()),
        r("/invoice/:invoiceId/pay/:gatewayType", true, "Invoice payment", make<InvoicePayScreen>()),
        r("/public/invoice/:token/pay", false, "Invoice payment", make<PublicPayScreen>()),
        r("/public/payment/complete", false, "Payment completed",
          make<PaymentReturnScreen>(PaymentReturnScreen::Complete)),
        r("/public/payment/cancelled", false, "Payment cancelled",
          make<PaymentReturnScreen>(PaymentReturnScreen::Cancelled)),
        r("/settings/payment-gateways", true, "Payment gateways", make<PaymentGatewaysScreen>()),
        r("/bookkeeping", true, "Bookkeeping"),
        r("/bookkeeping/financial", true, "Financial overview"),
        r("/bookkeeping/accounts", true, "Chart of accounts", make<ChartOfAccountsScreen>()),
        r("/bookkeeping/accounts/wizard", true, "Accounts wizard"),
        r("/bookkeeping/transactions", true, "Transactions", make<TransactionsScreen>(QString())),
        r("/bookkeeping/transactions/batch", true, "Batch transactions", make<BatchTransactionsScreen>()),
        r("/bookkeeping/transactions/allocated", true, "Allocated transactions",
          make<TransactionsScreen>("allocated")),
        r("/bookkeeping/transactions/unallocated", true, "Unallocated transactions",
          make<TransactionsScreen>("unallocated")),
        r("/bookkeeping/balance-sheet", true, "Balance sheet",
          make<StatementScreen>(StatementScreen::BalanceSheet)),
        r("/bookkeeping/profit-loss", true, "Profit and loss",
          make<StatementScreen>(StatementScreen::ProfitLoss)),
        r("/bookkeeping/trial-balance", true, "Trial balance",
          make<StatementScreen>(StatementScreen::TrialBalance)),
        r("/bookkeeping/banking", true, "Bank feeds"),
        r("/connect-bank", true, "Bank connection"),
        r("/banking/mail-importer", true, "Bank e-mail importer"),
        r("/payroll", true, "Employees"),
        r("/payroll/employees", true, "Employees"),
        r("/payroll/employees/add", true, "Add employee"),
        r("/payroll/employee/:employeeId", true, "Employee"),
        r("/payroll/getting-started", true, "Payroll getting started"),
        r("/payroll/types", true, "Payroll types"),
        r("/payroll/structure", true, "Payroll structure"),
        r("/payroll/automation", true, "Payroll automation"),
        r("/payroll/deductions", true, "Deduction types"),
        r("/payroll/allowances/types", true, "Allowance types"),
        r("/payroll/employer-contributions", true, "Employer contributions"),
        r("/payroll/runs", true, "Payroll runs"),
        r("/payroll/runs/create", true, "New payroll run"),
        r("/payroll/payslips", true, "Payslips"),
        r("/payroll/payslips/drafts", true, "Draft payslips"),
        r("/payroll/payslips/pending", true, "Pending payslips"),
        r("/payroll/employee/:employeeId/payslips", true, "Employee payslips"),
        r("/payroll/payslip/:employeeId/:runId", true, "Payslip"),
        r("/payroll/payslip/details/:employeeId/:payslipId", true, "Payslip details"),
        r("/payroll/overtime-management", true, "Overtime"),
        r("/payroll/commissions-management", true, "Commissions"),
        r("/payroll/leave-management", true, "Leave management"),
        r("/payroll/leave/types", true, "Leave types"),
        r("/hr/templates", true, "HR document templates"),
        r("/hr/documentation", true, "HR documents"),
        r("/hr/documentation/create", true, "New HR document"),
        r("/hr/contracts", true, "Contracts"),
        r("/hr/contracts/create", true, "New contract"),
        r("/contracts/sign", false, "Contract signing"),
        r("/reports/revenue", true, "Revenue report"),
        r("/reports/invoices", true, "Invoice report"),
        r("/reports/clients", true, "Client report"),
        r("/reports/services", true, "Service report"),
        r("/reports/tax", true, "Tax report"),
        r("/reports/payroll", true, "Payroll report"),
        r("/reporting/tasks", true, "Task report"),
        r("/reporting/projects", true, "Project reports"),
        r("/reporting/dashboard", true, "Reporting dashboard"),
        r("/notifications", true, "Notifications"),
        r("/profile", true, "Profile"),
        r("/settings/profile", true, "Profile"),
        r("/settings", true, "Portfolio settings"),
        r("/settings/users", true, "Users and invitations", make<UsersScreen>()),
        r("/settings/email", true, "E-mail", make<MailSettingsScreen>()),
        r("/settings/outbox", true, "Outbox", make<OutboxScreen>()),
        r("/settings/roles", true, "Roles", make<RolesScreen>()),
        r("/settings/permissions", true, "Permissions", make<PermissionsScreen>()),
        r("/login", false, "Sign in", make<LoginScreen>()),
        r("/signup", false, "Sign up", make<SignupScreen>()),
        r("/forgot-password", false, "Forgotten password", make<ForgotPasswordScreen>()),
        r("/reset-password", false, "Password reset", make<ResetPasswordScreen>()),
        r("/accept-invite", false, "Accept invitation", make<AcceptInviteScreen>()),
        r("/office/forms/public", false, "Public form"),
        r("/hosting", true, "Web hosting"),
        r("/hosting/domain-registrars", true, "Domain registrars"),
        r("/admin/whatsapp", true, "WhatsApp messaging"),
        r("/admin", true, "Administration"),
        r("/admin/blogs", true, "Blog articles"),
        r("/admin/blogs/new", true, "New blog article"),
        r("/admin/blogs/edit/:blogId", true, "Edit blog article"),
        r("/admin/newsletter", true, "Newsletter"),
        r("/affiliates", true, "Affiliates"),
    };
    return entries;
}

std::optional<RouteMatch> match(const QString& path) {
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    for (const RouteEntry& entry : table()) {
        const QStringList segments = entry.pattern.split('/', Qt::SkipEmptyParts);
        if (segments.size() != parts.size()) continue;
        QHash<QString, QString> params;
        bool same = true;
        for (int i = 0; i < parts.size() && same; ++i) {
            if (segments[i].startsWith(':'))
                params.insert(segments[i].mid(1), QUrl::fromPercentEncoding(parts[i].toUtf8()));
            else
                same = segments[i] == parts[i];
        }
        if (same) return RouteMatch{&entry, params};
    }
    return std::nullopt;
}

} // namespace routes
