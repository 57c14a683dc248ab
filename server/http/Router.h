#pragma once
#include "Envelope.h"
#include "Request.h"

#include <QStringList>
#include <functional>
#include <vector>

// Who may call a route. Portfolio routes name the permission key they need
// ("clientcontroller.index"); each key is declared by its module with the member rank that holds it.
struct Access {
    enum Kind { Public, SignedIn, Portfolio };
    Kind kind = Public;
    QString permission;

    static Access open() { return {Public, {}}; }
    static Access signedIn() { return {SignedIn, {}}; }
    static Access portfolio(const QString& permission) { return {Portfolio, permission}; }
};

using Handler = std::function<Reply(Request&)>;

// What checks a caller before a route runs; each throws HttpError to refuse. The router is handed
// it (the identity module's), so it depends on no module.
struct Authoriser {
    std::function<void(Request&)> authenticate;              // signed-in and portfolio routes
    std::function<void(Request&, const QString&)> authorise; // portfolio routes, with their key
};

// A request goes to the most specific route of its method whose pattern matches: a literal segment
// beats a parameter, compared from the left. The order routes are added in never matters; two of
// one method and one shape ("/a/:x" and "/a/:y") are refused when the second is added.
class Router {
public:
    explicit Router(Authoriser authoriser = {}) : authoriser_(std::move(authoriser)) {}

    // Throws std::logic_error for a route whose method and shape another route has.
    void add(const QString& method, const QString& pattern, Access access, Handler handler);

    // Matches, checks the caller and runs the handler; every outcome is an envelope.
    Reply dispatch(Request& request) const;

    // Every permission key a portfolio route was registered with, sorted, once each.
    QStringList permissionKeys() const;

private:
    struct Route {
        QString method;
        QStringList segments;
        Access access;
        Handler handler;
    };
    const Route* match(Request& request, bool& pathKnown) const;
    Authoriser authoriser_;
    std::vector<Route> routes_;
};
