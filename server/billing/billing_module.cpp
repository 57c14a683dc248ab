// The billing module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerTaxRoutes(Router&);
void registerInvoiceRoutes(Router&);
void registerPaymentRoutes(Router&);
void registerTemplateRoutes(Router&);
void registerInvoicePdfRoutes(Router&);
void registerBankingRoutes(Router&);
void registerCreditNoteRoutes(Router&);
void registerAccountStatementRoutes(Router&);
void registerRecurringRoutes(Router&);

void registerBillingModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"invoicecontroller.index", "View the invoice list", Rank::Viewer},
        {"invoicecontroller.show", "View an invoice", Rank::Viewer},
        {"invoicecontroller.custompdf", "Print an invoice through a template of one's own", Rank::Viewer},
        {"invoicecontroller.store", "Create invoices", Rank::Editor},
        {"invoicecontroller.update", "Edit invoices", Rank::Editor},
        {"invoicecontroller.destroy", "Delete invoices", Rank::Editor},
        {"invoicecontroller.resend", "Send invoices to clients again", Rank::Editor},
        {"invoicecontroller.recordpayment", "Record payments against invoices", Rank::Editor},
        {"invoicecontroller.applycredit", "Apply client credit to invoices", Rank::Editor},
        {"invoicetemplatecontroller.index", "View the invoice templates", Rank::Viewer},
        {"invoicetemplatecontroller.show", "View an invoice template", Rank::Viewer},
        {"invoicetemplatecontroller.store", "Create invoice templates", Rank::Editor},
        {"invoicetemplatecontroller.update", "Edit invoice templates", Rank::Editor},
        {"invoicetemplatecontroller.destroy", "Delete invoice templates", Rank::Editor},
        {"settingscontroller.gettaxsettings", "View tax rates", Rank::Viewer},
        {"settingscontroller.updatetaxsettings", "Create and change tax rates", Rank::Editor},
        {"bankingdetailscontroller.show", "View the banking details printed on documents", Rank::Viewer},
        {"bankingdetailscontroller.update", "Change the banking details printed on documents", Rank::Admin},
        {"creditnotecontroller.index", "View an invoice's credit notes", Rank::Viewer},
        {"creditnotecontroller.show", "View and print a credit note", Rank::Viewer},
        {"creditnotecontroller.store", "Correct issued invoices with credit notes", Rank::Editor},
        {"creditnotecontroller.send", "E-mail credit notes to clients", Rank::Editor},
        {"statementcontroller.show", "View and print clients' statements of account", Rank::Viewer},
        {"statementcontroller.send", "E-mail statements of account to clients", Rank::Editor},
        {"recurringinvoicecontroller.index", "View recurring invoices and what they made", Rank::Viewer},
        {"recurringinvoicecontroller.store", "Set up recurring invoices", Rank::Editor},
        {"recurringinvoicecontroller.update", "Edit, pause and resume recurring invoices", Rank::Editor},
    });
    registerTaxRoutes(router);
    registerInvoiceRoutes(router);
    registerPaymentRoutes(router);
    registerTemplateRoutes(router);
    registerInvoicePdfRoutes(router);
    registerBankingRoutes(router);
    registerCreditNoteRoutes(router);
    registerAccountStatementRoutes(router);
    registerRecurringRoutes(router);
}
