/*
 * Lists the payment screens with their paths, titles and factories, and adds no quick actions. The
 * second value is true for the invoice and settings paths and false for those under /public.
 */
#include "PaymentRoutes.h"

#include "payments/InvoicePayScreen.h"
#include "payments/PaymentGatewaysScreen.h"
#include "payments/PaymentReturnScreen.h"
#include "payments/PublicPayScreen.h"

namespace routes {
// Both return paths build PaymentReturnScreen; the Outcome bound here is what tells them apart.
ModuleRoutes payments() {
    return {
        {
            {"/invoice/:invoiceId/pay/:gatewayType", true, "Invoice payment", screenOf<InvoicePayScreen>()},
            {"/public/invoice/:token/pay", false, "Invoice payment", screenOf<PublicPayScreen>()},
            {"/public/payment/complete", false, "Payment completed",
             screenOf<PaymentReturnScreen>(PaymentReturnScreen::Complete)},
            {"/public/payment/cancelled", false, "Payment cancelled",
             screenOf<PaymentReturnScreen>(PaymentReturnScreen::Cancelled)},
            {"/settings/payment-gateways", true, "Payment gateways", screenOf<PaymentGatewaysScreen>()},
        },
        {

        }};
}
} // namespace routes
