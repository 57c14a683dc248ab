#pragma once
#include "nav/AppContext.h"

#include <functional>
#include <optional>
#include <stdexcept>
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

// What a module adds to the window: its routes and its entries of the header's "Add" menu.
struct ModuleRoutes {
    std::vector<RouteEntry> routes;
    QList<QuickAction> quickActions;
};

// A quick action that opens a path.
std::function<void(AppContext&, QWidget*)> openPath(const QString& path);

// A factory for a screen built from its arguments, and one handed a variant too.
template <typename T> ScreenFactory screenOf() {
    return [](const ScreenArgs& args) { return new T(args); };
}
template <typename T, typename Variant> ScreenFactory screenOf(const Variant& variant) {
    return [variant](const ScreenArgs& args) { return new T(args, variant); };
}

// The routes of every module, matched by specificity rather than by the order
// they were added: paths are matched whole, a ":name" segment matches any one
// segment, and where several patterns match, the one with a literal segment
// where the others have a parameter, first from the left, wins
// ("/invoices/new" over "/invoices/:id"). Two patterns of the same shape
// ("/a/:id" and "/a/:key") could never be told apart, so they are refused.
class RouteSet {
public:
    // Throws std::invalid_argument naming both patterns when two have the same shape.
    explicit RouteSet(std::vector<RouteEntry> routes);
    std::optional<RouteMatch> match(const QString& path) const;
    const std::vector<RouteEntry>& routes() const { return routes_; }

private:
    std::vector<RouteEntry> routes_;
};
