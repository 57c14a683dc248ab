#include "PermissionDescriptions.h"

#include <QHash>

namespace permission_descriptions {
namespace {
const QHash<QString, QString>& known() {
    static const QHash<QString, QString> table = {
        {"portfoliocontroller.show", "View the portfolio's details"},
        {"portfoliocontroller.update", "Edit the portfolio's details and branding"},
        {"portfoliocontroller.destroy", "Delete the portfolio"},
        {"portfoliocontroller.uploadlogo", "Upload the portfolio's logo"},
        {"portfoliocontroller.deletelogo", "Remove the portfolio's logo"},
        {"portfoliocontroller.getusers", "View the portfolio's members"},
        {"portfoliocontroller.adduser", "Add existing users to the portfolio (by invitation)"},
        {"portfoliocontroller.updateuserrole", "Change members' roles"},
        {"portfoliocontroller.removeuser", "Remove members from the portfolio"},
        {"portfoliocontroller.inviteuser", "Invite people, resend and revoke invitations"},
        {"portfoliocontroller.getinvitations", "View the portfolio's invitations"},
        {"portfoliocontroller.getroles", "View roles and their permissions"},
        {"portfoliocontroller.createrole", "Create roles"},
        {"portfoliocontroller.updaterole", "Rename roles and choose the default role"},
        {"portfoliocontroller.deleterole", "Delete roles"},
        {"portfoliocontroller.setrolepermission", "Change what a role allows"},
        {"portfoliocontroller.assignrole", "Assign roles to members and clear them"},
        {"portfoliocontroller.getpermissions", "View permissions and what members hold"},
        {"portfoliocontroller.grantuserpermission", "Grant or revoke a permission for one member"},
        {"portfoliocontroller.grantpermission", "Grant or revoke a permission for every member by default"},
        {"portfoliocontroller.getanalytics", "View the portfolio's analytics"},
        {"clientcontroller.index", "View the client list"},
        {"clientcontroller.show", "View a client's details"},
        {"clientcontroller.store", "Create clients"},
        {"clientcontroller.update", "Edit clients"},
        {"clientcontroller.destroy", "Delete clients"},
        {"clientcontroller.overview", "View the clients overview figures"},
        {"clientcontroller.getcredits", "View clients' credit balances and history"},
        {"clientcontroller.addcredits", "Add credit to a client's balance"},
        {"clientcontroller.removecredits", "Remove credit from a client's balance"},
        {"clientcontroller.getpayments", "View a client's payments"},
        {"clientcontroller.getproducts", "View the products and services a client bought"},
        {"clientcontroller.getemailnotifications", "View the e-mails sent to a client"},
        {"clientcontroller.getprojects", "View a client's projects"},
        {"invoicecontroller.index", "View the invoice list"},
        {"invoicecontroller.show", "View an invoice"},
        {"invoicecontroller.store", "Create invoices"},
        {"invoicecontroller.update", "Edit invoices"},
        {"invoicecontroller.destroy", "Delete invoices"},
        {"invoicecontroller.resend", "Send invoices to clients again"},
        {"invoicecontroller.recordpayment", "Record payments against invoices"},
        {"invoicecontroller.applycredit", "Apply client credit to invoices"},
        {"invoicecontroller.quotes", "View quotes"},
        {"bookkeepingcontroller.getaccounts", "View the chart of accounts"},
        {"bookkeepingcontroller.createaccount", "Create accounts in the chart of accounts"},
        {"bookkeepingcontroller.updateaccount", "Edit accounts in the chart of accounts"},
        {"bookkeepingcontroller.deleteaccount", "Delete accounts from the chart of accounts"},
        {"bookkeepingcontroller.gettransactions", "View bookkeeping transactions"},
        {"bookkeepingcontroller.createtransaction", "Record bookkeeping transactions"},
        {"bookkeepingcontroller.updatetransaction", "Edit bookkeeping transactions"},
        {"bookkeepingcontroller.deletetransaction", "Delete bookkeeping transactions"},
        {"bookkeepingcontroller.getfinancialperiods", "View financial periods"},
        {"bookkeepingcontroller.storefinancialperiod", "Open and close financial periods"},
        {"settingscontroller.gettaxsettings", "View tax rates"},
        {"settingscontroller.updatetaxsettings", "Create and change tax rates"},
        {"settingscontroller.getinvoicesettings", "View invoice settings"},
        {"settingscontroller.getpaymentgateways", "View the payment gateways (never their keys)"},
        {"settingscontroller.createpaymentgateway", "Add payment gateways"},
        {"settingscontroller.updatepaymentgateway", "Change payment gateways and their credentials"},
        {"settingscontroller.deletepaymentgateway", "Delete payment gateways"},
        {"paymentcontroller.createsession", "Start online payments of invoices"},
        {"reportcontroller.dashboard", "View the dashboard"},
        {"reportcontroller.clients", "View client reports"},
        {"reportcontroller.projects", "View project reports"},
        {"reportcontroller.financial", "View financial reports"},
        {"reportcontroller.revenue", "View revenue reports"},
        {"reportcontroller.invoices", "View invoice reports"},
        {"reportcontroller.employees", "View employee reports"},
        {"reportcontroller.timetracking", "View time-tracking reports"},
    };
    return table;
}

// The things a controller looks after, for keys without a description of their own.
QString subject(const QString& controller) {
    static const QHash<QString, QString> nouns = {{"portfoliocontroller", "the portfolio"},
                                                  {"clientcontroller", "clients"},
                                                  {"invoicecontroller", "invoices"},
                                                  {"paymentcontroller", "payments"},
                                                  {"bookkeepingcontroller", "the books"},
                                                  {"employeecontroller", "employees"},
                                                  {"payrollcontroller", "payroll"},
                                                  {"contractcontroller", "contracts"},
                                                  {"documentcontroller", "HR documents"},
                                                  {"policycontroller", "policies"},
                                                  {"projectcontroller", "projects"},
                                                  {"taskcontroller", "tasks"},
                                                  {"settingscontroller", "settings"},
                                                  {"reportcontroller", "reports"},
                                                  {"notificationcontroller", "notifications"},
                                                  {"productcontroller", "products and services"},
                                                  {"leadcontroller", "leads"},
                                                  {"calendarcontroller", "the calendar"},
                                                  {"quotecontroller", "quotes"},
                                                  {"canvascontroller", "business model canvases"}};
    QString noun = nouns.value(controller);
    if (noun.isEmpty()) {
        noun = controller;
        if (noun.endsWith("controller")) noun.chop(10);
    }
    return noun;
}
} // namespace

QString describe(const QString& key) {
    const QString lower = key.toLower();
    if (const auto it = known().find(lower); it != known().end()) return it.value();
    const QString controller = lower.section('.', 0, 0), method = lower.section('.', 1);
    const QString noun = subject(controller);
    if (method == "index") return "View " + noun;
    if (method == "show") return "View the details of " + noun;
    if (method == "store") return "Create " + noun;
    if (method == "update") return "Edit " + noun;
    if (method == "destroy") return "Delete " + noun;
    if (method.startsWith("get")) return "View " + noun + ": " + method.mid(3);
    return QString(noun.at(0).toUpper()) + noun.mid(1) + ": " + method;
}

} // namespace permission_descriptions
