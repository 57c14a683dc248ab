#pragma once
#include "Location.h"

#include "nav/QuickAction.h"

#include <QHash>
#include <QList>
#include <QString>

class ServiceClient;
class AuthSession;
class Router;
class Notices;
class LocalStore;
class WindowStore;
class Appearance;

// The shared objects of one window, handed to every screen.
struct AppContext {
    LocalStore* store = nullptr;
    WindowStore* windowStore = nullptr;
    ServiceClient* service = nullptr;
    AuthSession* session = nullptr;
    Router* router = nullptr;
    Notices* notices = nullptr;
    Appearance* appearance = nullptr;
    const QList<QuickAction>* quickActions = nullptr; // the header's "Add" menu
};

// What a screen is built from: the window's objects, the location and the
// values of the route's ":name" segments.
struct ScreenArgs {
    AppContext& app;
    Location location;
    QHash<QString, QString> params;
    QString pattern;
};
