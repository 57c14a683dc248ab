#include "AffiliateRoutes.h"

#include "affiliates/AffiliatesScreen.h"

namespace routes {
ModuleRoutes affiliates() {
    return {{{"/affiliates", true, "Affiliates", screenOf<AffiliatesScreen>()}}, {}};
}
} // namespace routes
