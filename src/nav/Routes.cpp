#include "Routes.h"

#include "Router.h"

#include <QHash>
#include <QUrl>

namespace {
QStringList segmentsOf(const QString& path) {
    return path.split('/', Qt::SkipEmptyParts);
}

bool isParameter(const QString& segment) {
    return segment.startsWith(':');
}

// "/a/:id/b" and "/a/:key/b" share the shape "/a/:/b".
QString shapeOf(const QString& pattern) {
    QStringList segments = segmentsOf(pattern);
    for (QString& s : segments)
        if (isParameter(s)) s = ":";
    return '/' + segments.join('/');
}

// Whether a matches more narrowly than b: a literal where b has a parameter, first from the left.
bool narrower(const QStringList& a, const QStringList& b) {
    for (qsizetype i = 0; i < a.size(); ++i)
        if (isParameter(a[i]) != isParameter(b[i])) return isParameter(b[i]);
    return false;
}
} // namespace

std::function<void(AppContext&, QWidget*)> openPath(const QString& path) {
    return [path](AppContext& app, QWidget*) { app.router->navigate(path); };
}

RouteSet::RouteSet(std::vector<RouteEntry> routes) : routes_(std::move(routes)) {
    QHash<QString, QString> byShape;
    for (const RouteEntry& route : routes_) {
        const QString shape = shapeOf(route.pattern);
        if (byShape.contains(shape))
            throw std::invalid_argument(QStringLiteral("the routes %1 and %2 have the same shape")
                                            .arg(byShape[shape], route.pattern)
                                            .toStdString());
        byShape.insert(shape, route.pattern);
    }
}

std::optional<RouteMatch> RouteSet::match(const QString& path) const {
    const QStringList parts = segmentsOf(path);
    std::optional<RouteMatch> best;
    QStringList bestSegments;
    for (const RouteEntry& entry : routes_) {
        const QStringList segments = segmentsOf(entry.pattern);
        if (segments.size() != parts.size()) continue;
        QHash<QString, QString> params;
        bool same = true;
        for (qsizetype i = 0; i < parts.size() && same; ++i) {
            if (isParameter(segments[i]))
                params.insert(segments[i].mid(1), QUrl::fromPercentEncoding(parts[i].toUtf8()));
            else
                same = segments[i] == parts[i];
        }
        if (same && (!best || narrower(segments, bestSegments))) {
            best = RouteMatch{&entry, params};
            bestSegments = segments;
        }
    }
    return best;
}
