#include "BillingRoutes.h"

#include "billing/InvoiceCreateScreen.h"
#include "billing/InvoiceDetailScreen.h"
#include "billing/InvoiceListScreen.h"
#include "billing/PdfTestScreen.h"
#include "billing/TemplateStudioScreen.h"

namespace routes {
ModuleRoutes billing() {
    return {{
                {"/billing", true, "Invoices", screenOf<InvoiceListScreen>()},
                {"/create-invoice", true, "New invoice", screenOf<InvoiceCreateScreen>()},
                {"/billing/invoice-pdf-test", true, "Invoice PDF test bench", screenOf<PdfTestScreen>()},
                {"/invoice/:invoiceId", true, "Invoice", screenOf<InvoiceDetailScreen>()},
                {"/invoice-templates/studio", true, "Template studio", screenOf<TemplateStudioScreen>()},
                {"/invoice-templates/studio/new", true, "Template studio", screenOf<TemplateStudioScreen>()},
                {"/invoice-templates/studio/edit/:templateId", true, "Template studio",
                 screenOf<TemplateStudioScreen>()},
            },
            {
                {"Invoice", openPath("/create-invoice")},
            }};
}
} // namespace routes
