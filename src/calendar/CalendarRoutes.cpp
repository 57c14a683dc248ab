#include "CalendarRoutes.h"

#include "calendar/PlannerScreen.h"

namespace routes {
ModuleRoutes calendar() {
    return {{{"/calendar", true, "Calendar", screenOf<PlannerScreen>()}}, {}};
}
} // namespace routes
