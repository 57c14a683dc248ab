#pragma once
#include "http/Envelope.h"

#include <QJsonObject>
#include <QString>

// The pages a payer sees in a browser, served by the service: the invoice with
// its "Pay now" form to the gateway, a session's checkout page, and the pages
// the gateway returns the payer to.
namespace pay_pages {

// The invoice of a public details object with its gateway choice and "Pay now" form (posted back
// to this page), or the reason it cannot be paid online; `refusal` says why the last "Pay now"
// did not go through; `checkoutStatus` is what the gateway's return put in the query ("complete",
// "cancelled" and their like show their panel instead of the form). Showing it changes nothing.
Reply invoicePage(const QJsonObject& details, const QString& payToken, const QString& refusal = {},
                  const QString& checkoutStatus = {});
// One prepared session's form (the program hands payers over through it).
Reply checkoutPage(const QString& paymentId);
// Where the gateway sends the payer back; `payToken` links back to the invoice when given.
Reply completePage(const QString& payToken);
Reply cancelledPage(const QString& payToken);
Reply notFoundPage();

} // namespace pay_pages
