#include "Router.h"

#include "HttpError.h"

#include <QSet>
#include <stdexcept>

namespace {
bool isParameter(QStringView segment) {
    return segment.startsWith(u':');
}

// A pattern's shape: its segments with every parameter written ":".
QString shapeOf(const QStringList& segments) {
    QStringList shape;
    for (const QString& s : segments)
        shape << (isParameter(s) ? QStringLiteral(":") : s);
    return shape.join('/');
}

bool fits(const QStringList& segments, const QList<QStringView>& parts) {
    if (segments.size() != parts.size()) return false;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!isParameter(segments[i]) && segments[i] != parts[i]) return false;
    return true;
}

// Whether a is more specific than b (both fit the same path): the first segment where one has a
// literal and the other a parameter decides.
bool moreSpecific(const QStringList& a, const QStringList& b) {
    for (qsizetype i = 0; i < a.size(); ++i) {
        const bool literalA = !isParameter(a[i]), literalB = !isParameter(b[i]);
        if (literalA != literalB) return literalA;
    }
    return false;
}
} // namespace

void Router::add(const QString& method, const QString& pattern, Access access, Handler handler) {
    const QStringList segments = pattern.split('/', Qt::SkipEmptyParts);
    if (access.kind == Access::Portfolio && access.permission.isEmpty())
        throw std::logic_error(
            ("route " + method + " " + pattern + " names no permission key").toStdString());
    const QString shape = shapeOf(segments);
    for (const Route& route : routes_)
        if (route.method == method && shapeOf(route.segments) == shape)
            throw std::logic_error(("two routes " + method + " /" + route.segments.join('/') + " and " +
                                    pattern + " take the same paths")
                                       .toStdString());
    routes_.push_back(Route{method, segments, std::move(access), std::move(handler)});
}

const Router::Route* Router::match(Request& request, bool& pathKnown) const {
    const QList<QStringView> parts = QStringView(request.path).split(u'/', Qt::SkipEmptyParts);
    pathKnown = false;
    const Route* best = nullptr;
    for (const auto& route : routes_) {
        if (!fits(route.segments, parts)) continue;
        pathKnown = true;
        if (route.method != request.method) continue;
        if (!best || moreSpecific(route.segments, best->segments)) best = &route;
    }
    if (!best) return nullptr;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (isParameter(best->segments[i])) params.insert(best->segments[i].mid(1), parts[i].toString());
    request.params = params;
    return best;
}

Reply Router::dispatch(Request& request) const {
    bool pathKnown = false;
    const Route* route = match(request, pathKnown);
    if (!route) {
        if (pathKnown) return envelope::fail(405, "Method not allowed");
        return envelope::fail(404, "Route not found");
    }
    try {
        if (route->access.kind != Access::Public) {
            if (!authoriser_.authenticate) throw HttpError{401, "Authentication required", {}};
            authoriser_.authenticate(request);
        }
        if (route->access.kind == Access::Portfolio) {
            if (!authoriser_.authorise) throw HttpError{403, "Insufficient permissions", {}};
            authoriser_.authorise(request, route->access.permission);
        }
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
