#pragma once
#include "nav/Routes.h"

namespace routes {
// Every module's routes, refused at start when two have the same shape.
const RouteSet& table();
// The header's "Add" menu, in order: what each module offers for quick creation.
const QList<QuickAction>& quickActions();
// The route for a path, the most specific one where several match (see RouteSet).
std::optional<RouteMatch> match(const QString& path);
} // namespace routes
