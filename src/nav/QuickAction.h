#pragma once
#include <QString>
#include <functional>

struct AppContext;
class QWidget;

// An entry of the header's "Add" menu. Modules offer theirs; the composition
// root lists them (app/RouteTable.cpp), so the frame includes no module.
struct QuickAction {
    QString label;
    std::function<void(AppContext& app, QWidget* window)> run;
};
