#include "BookkeepingRoutes.h"

#include "bookkeeping/AccountLedgerScreen.h"
#include "bookkeeping/AccountsWizardScreen.h"
#include "bookkeeping/BatchTransactionsScreen.h"
#include "bookkeeping/BookkeepingHomeScreen.h"
#include "bookkeeping/ChartOfAccountsScreen.h"
#include "bookkeeping/FinancialOverviewScreen.h"
#include "bookkeeping/StatementScreen.h"
#include "bookkeeping/TransactionsScreen.h"

namespace routes {
ModuleRoutes bookkeeping() {
    return {{
                {"/bookkeeping", true, "Bookkeeping", screenOf<BookkeepingHomeScreen>()},
                {"/bookkeeping/financial", true, "Financial overview", screenOf<FinancialOverviewScreen>()},
                {"/bookkeeping/accounts", true, "Chart of accounts", screenOf<ChartOfAccountsScreen>()},
                {"/bookkeeping/accounts/wizard", true, "Accounts wizard", screenOf<AccountsWizardScreen>()},
                {"/bookkeeping/accounts/:accountId/ledger", true, "General ledger",
                 screenOf<AccountLedgerScreen>()},
                {"/bookkeeping/transactions", true, "Transactions", screenOf<TransactionsScreen>(QString())},
                {"/bookkeeping/transactions/batch", true, "Batch transactions",
                 screenOf<BatchTransactionsScreen>()},
                {"/bookkeeping/transactions/allocated", true, "Allocated transactions",
                 screenOf<TransactionsScreen>(QString("allocated"))},
                {"/bookkeeping/transactions/unallocated", true, "Unallocated transactions",
                 screenOf<TransactionsScreen>(QString("unallocated"))},
                {"/bookkeeping/balance-sheet", true, "Balance sheet",
                 screenOf<StatementScreen>(StatementScreen::BalanceSheet)},
                {"/bookkeeping/profit-loss", true, "Profit and loss",
                 screenOf<StatementScreen>(StatementScreen::ProfitLoss)},
                {"/bookkeeping/trial-balance", true, "Trial balance",
                 screenOf<StatementScreen>(StatementScreen::TrialBalance)},
            },
            {
                {"Transaction", openPath("/bookkeeping/transactions/batch")},
            }};
}
} // namespace routes
