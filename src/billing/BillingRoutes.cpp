#include "BillingRoutes.h"

#include "billing/InvoiceCreateScreen.h"
#include "billing/InvoiceDetailScreen.h"
#include "billing/InvoiceListScreen.h"
#include "billing/PdfTestScreen.h"

namespace routes {
ModuleRoutes billing() {
    return {{
                {"/billing", true, "Invoices", screenOf<InvoiceListScreen>()},
                {"/create-invoice", true, "New invoice", screenOf<InvoiceCreateScreen>()},
                {"/billing/invoice-pdf-test", true, "Invoice PDF test bench", screenOf<PdfTestScreen>()},
                {"/invoice/:invoiceId", true, "Invoice", screenOf<InvoiceDetailScreen>()},
            },
            {
                {"Invoice", openPath("/create-invoice")},
            }};
}
} // namespace routes
