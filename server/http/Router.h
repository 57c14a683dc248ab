#pragma once
#include "Envelope.h"
#include "Request.h"

#include <QStringList>
#include <functional>
#include <vector>

// Who may call a route. Portfolio routes name the permission key they need
// ("clientcontroller.index"); the catalogue of keys is read off the routes.
struct Access {
    enum Kind { Public, SignedIn, Portfolio };
    Kind kind = Public;
    QString permission;

    static Access open() { return {Public, {}}; }
    static Access signedIn() { return {SignedIn, {}}; }
    static Access portfolio(const QString& permission) { return {Portfolio, permission}; }
};

using Handler = std::function<Reply(Request&)>;

class Router {
public:
    void add(const QString& method, const QString& pattern, Access access, Handler handler);

    // Matches, checks the caller and runs the handler; every outcome is an envelope.
    Reply dispatch(Request& request) const;

    // Every permission key a portfolio route was registered with, sorted, once each.
    QStringList permissionKeys() const;
    // The keys used only by GET routes: reading, never changing.
    QStringList readOnlyKeys() const;

private:
    struct Route {
        QString method;
        QStringList segments;
        Access access;
        Handler handler;
    };
    const Route* match(Request& request, bool& pathKnown) const;
    std::vector<Route> routes_;
};
