// The banking module: bank statement lines imported from files and the bank e-mail feed.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerImportedTransactionRoutes(Router&);

void registerBankingModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"importedtransactioncontroller.index", "View imported bank statement lines", Rank::Viewer},
        {"importedtransactioncontroller.import", "Import bank statements", Rank::Editor},
        {"importedtransactioncontroller.allocate", "Allocate imported bank lines to accounts", Rank::Editor},
        {"importedtransactioncontroller.destroy", "Delete imported bank lines", Rank::Editor},
    });
    registerImportedTransactionRoutes(router);
}
