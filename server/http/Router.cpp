#include "Router.h"

#include "HttpError.h"
#include "identity/Authorisation.h"

#include <QSet>

namespace {
QStringList split(const QString& path) {
    return path.split('/', Qt::SkipEmptyParts);
}
} // namespace

void Router::add(const QString& method, const QString& pattern, Access access, Handler handler) {
    const QStringList segments = split(pattern);
    if (access.kind == Access::Portfolio) Q_ASSERT(!access.permission.isEmpty());
    routes_.push_back(Route{method, segments, std::move(access), std::move(handler)});
}

const Router::Route* Router::match(Request& request, bool& pathKnown) const {
    // Literal segments are compared first; the parameters are taken only from the route that matched.
    const QList<QStringView> parts = QStringView(request.path).split(u'/', Qt::SkipEmptyParts);
    pathKnown = false;
    for (const auto& route : routes_) {
        if (route.segments.size() != parts.size()) continue;
        bool same = true;
        for (qsizetype i = 0; i < parts.size() && same; ++i)
            same = route.segments[i].startsWith(u':') || route.segments[i] == parts[i];
        if (!same) continue;
        pathKnown = true;
        if (route.method != request.method) continue;
        QHash<QString, QString> params;
        for (qsizetype i = 0; i < parts.size(); ++i)
            if (route.segments[i].startsWith(u':'))
                params.insert(route.segments[i].mid(1), parts[i].toString());
        request.params = params;
        return &route;
    }
    return nullptr;
}

Reply Router::dispatch(Request& request) const {
    bool pathKnown = false;
    const Route* route = match(request, pathKnown);
    if (!route) {
        if (pathKnown) return envelope::fail(405, "Method not allowed");
        return envelope::fail(404, "Route not found");
    }
    try {
        if (route->access.kind != Access::Public) authorisation::authenticate(request);
        if (route->access.kind == Access::Portfolio)
            authorisation::authorise(request, route->access.permission);
        return route->handler(request);
    } catch (const HttpError& e) {
        return envelope::fail(e.status, e.message, e.errors);
    }
}

QStringList Router::permissionKeys() const {
    QSet<QString> keys;
    for (const auto& route : routes_)
        if (route.access.kind == Access::Portfolio) keys.insert(route.access.permission);
    QStringList list(keys.begin(), keys.end());
    list.sort();
    return list;
}

QStringList Router::readOnlyKeys() const {
    QSet<QString> reads, writes;
    for (const auto& route : routes_)
        if (route.access.kind == Access::Portfolio)
            (route.method == "GET" ? reads : writes).insert(route.access.permission);
    QStringList list(reads.begin(), reads.end());
    list.removeIf([&](const QString& key) { return writes.contains(key); });
    list.sort();
    return list;
}
