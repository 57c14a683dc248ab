// The bookkeeping module: its permission keys and its routes.
#include "http/Router.h"
#include "identity/Permissions.h"

void registerAccountRoutes(Router&);
void registerJournalRoutes(Router&);
void registerPeriodRoutes(Router&);
void registerStatementRoutes(Router&);
void registerOverviewRoutes(Router&);
void registerPostingRoutes(Router&);

void registerBookkeepingModule(Router& router) {
    using permissions::Rank;
    permissions::declare({
        {"bookkeepingcontroller.getaccounts", "View the chart of accounts", Rank::Viewer},
        {"bookkeepingcontroller.createaccount", "Create accounts in the chart of accounts", Rank::Editor},
        {"bookkeepingcontroller.updateaccount", "Edit accounts in the chart of accounts", Rank::Editor},
        {"bookkeepingcontroller.deleteaccount", "Delete accounts from the chart of accounts", Rank::Editor},
        {"bookkeepingcontroller.gettransactions", "View bookkeeping transactions", Rank::Viewer},
        {"bookkeepingcontroller.createtransaction", "Record bookkeeping transactions", Rank::Editor},
        {"bookkeepingcontroller.updatetransaction", "Edit bookkeeping transactions", Rank::Editor},
        {"bookkeepingcontroller.deletetransaction", "Delete bookkeeping transactions", Rank::Editor},
        {"bookkeepingcontroller.getfinancialperiods", "View financial periods", Rank::Viewer},
        {"bookkeepingcontroller.storefinancialperiod", "Open and close financial periods", Rank::Editor},
        {"bookkeepingcontroller.trialbalance", "View the trial balance", Rank::Viewer},
        {"bookkeepingcontroller.profitloss", "View the profit and loss statement", Rank::Viewer},
        {"bookkeepingcontroller.balancesheet", "View the balance sheet", Rank::Viewer},
        {"bookkeepingcontroller.emailstatement", "E-mail financial statements", Rank::Editor},
    });
    registerAccountRoutes(router);
    registerJournalRoutes(router);
    registerPeriodRoutes(router);
    registerStatementRoutes(router);
    registerOverviewRoutes(router);
    registerPostingRoutes(router);
}
