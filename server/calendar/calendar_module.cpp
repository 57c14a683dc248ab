// The planner module: a signed-in user's own events, so its routes need no portfolio key (an
// event tagged with a portfolio is checked against the caller's membership), and the reminders.
#include "http/Router.h"

void registerCalendarRoutes(Router&);

void registerCalendarModule(Router& router) {
    registerCalendarRoutes(router);
}
