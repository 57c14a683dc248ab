/*
 * Gives the router one entry, tying "/leads" to LeadsScreen.
 */
#include "LeadRoutes.h"

#include "leads/LeadsScreen.h"

namespace routes {
ModuleRoutes leads() {
    return {{{"/leads", true, "Leads", screenOf<LeadsScreen>()}}, {}};
}
} // namespace routes
