// The banking module: bank statement lines imported from files and the bank e-mail feed.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerImportedTransactionRoutes(Router&);
void registerEmailAccountRoutes(Router&);
void registerMailImportRoutes(Router&);

void registerBankingModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"importedtransactioncontroller.index", "View imported bank statement lines", Rank::Viewer},
        {"importedtransactioncontroller.import", "Import bank statements", Rank::Editor},
        {"importedtransactioncontroller.allocate", "Allocate imported bank lines to accounts", Rank::Editor},
        {"importedtransactioncontroller.destroy", "Delete imported bank lines", Rank::Editor},
        {"bankemailaccountcontroller.index", "View the bank e-mail inboxes", Rank::Viewer},
        {"bankemailaccountcontroller.store", "Create bank e-mail inboxes", Rank::Admin},
        {"bankemailaccountcontroller.update", "Change, disable and enable bank e-mail inboxes", Rank::Admin},
        {"bankemailaccountcontroller.destroy", "Delete bank e-mail inboxes", Rank::Admin},
        {"bankemailaccountcontroller.import", "Read a bank e-mail inbox now", Rank::Editor},
        {"mailimportcontroller.getstatus", "View the bank e-mail importer's log", Rank::Viewer},
        {"mailimportcontroller.run", "Run the bank e-mail importer over all unread mail", Rank::Admin},
    });
    registerImportedTransactionRoutes(router);
    registerEmailAccountRoutes(router);
    registerMailImportRoutes(router);
}
