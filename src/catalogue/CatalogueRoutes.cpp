#include "CatalogueRoutes.h"

#include "catalogue/CatalogueScreen.h"
#include "catalogue/TaxRatesScreen.h"

namespace routes {
ModuleRoutes catalogue() {
    return {{
                {"/services", true, "Services", screenOf<CatalogueScreen>()},
                {"/billing/tax", true, "Tax rates", screenOf<TaxRatesScreen>()},
            },
            {

            }};
}
} // namespace routes
