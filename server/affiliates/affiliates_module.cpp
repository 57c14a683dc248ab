// The affiliates module: referral links, clicks, conversions, earnings and payouts. Its routes
// are the signed-in user's own, so it declares no portfolio keys.
#include "http/Router.h"

void registerAffiliateRoutes(Router&);

void registerAffiliatesModule(Router& router) {
    registerAffiliateRoutes(router);
}
