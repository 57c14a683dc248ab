#include "ReportRoutes.h"

#include "reports/ClientsReportScreen.h"
#include "reports/InvoicesReportScreen.h"
#include "reports/RevenueReportScreen.h"
#include "reports/ServicesReportScreen.h"
#include "reports/TaxReportScreen.h"

namespace routes {
ModuleRoutes reports() {
    return {{
                {"/reports/revenue", true, "Revenue report", screenOf<RevenueReportScreen>()},
                {"/reports/invoices", true, "Invoice report", screenOf<InvoicesReportScreen>()},
                {"/reports/clients", true, "Client report", screenOf<ClientsReportScreen>()},
                {"/reports/services", true, "Service report", screenOf<ServicesReportScreen>()},
                {"/reports/tax", true, "Tax report", screenOf<TaxReportScreen>()},
            },
            {}};
}
} // namespace routes
