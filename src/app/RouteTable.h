#pragma once
#include "nav/AppContext.h"

#include <functional>
#include <optional>
#include <vector>

class Screen;
using ScreenFactory = std::function<Screen*(const ScreenArgs&)>;

struct RouteEntry {
    QString pattern; // "/payroll/employee/:employeeId"
    bool guarded;    // needs a signed-in user
    QString name;    // what the screen is, for placeholders and titles
    ScreenFactory factory;
};

struct RouteMatch {
    const RouteEntry* entry;
    QHash<QString, QString> params;
};

namespace routes {
const std::vector<RouteEntry>& table();
// The header's "Add" menu, in order: what each module offers for quick creation.
const QList<QuickAction>& quickActions();
// Paths are matched whole; a ":name" segment matches any one segment.
std::optional<RouteMatch> match(const QString& path);
} // namespace routes
