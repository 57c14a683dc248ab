#include "BankingRoutes.h"

#include "banking/BankingFeedsScreen.h"
#include "banking/ConnectBankScreen.h"
#include "banking/MailImporterScreen.h"

namespace routes {
ModuleRoutes banking() {
    return {{
                {"/connect-bank", true, "Bank connection", screenOf<ConnectBankScreen>()},
                {"/bookkeeping/banking", true, "Bank feeds", screenOf<BankingFeedsScreen>()},
                {"/banking/mail-importer", true, "Bank e-mail importer", screenOf<MailImporterScreen>()},
            },
            {}};
}
} // namespace routes
