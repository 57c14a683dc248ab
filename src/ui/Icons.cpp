#include "Icons.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace icons {
namespace {
// The shapes of each icon, inside <svg viewBox="0 0 24 24">, stroked.
const QHash<QString, QString>& shapes() {
    static const QHash<QString, QString> s = {
        {"home", R"(<path d="M3 11l9-7 9 7"/><path d="M5 10v10h14V10"/><path d="M10 20v-6h4v6"/>)"},
        {"briefcase",
         R"(<rect x="3" y="7" width="18" height="13" rx="2"/><path d="M8 7V5a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2"/><path d="M3 13h18"/>)"},
        {"folder",
         R"(<path d="M3 6a2 2 0 0 1 2-2h4l2 3h8a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"/>)"},
        {"check", R"(<rect x="3" y="3" width="18" height="18" rx="3"/><path d="M8 12l3 3 5-6"/>)"},
        {"calendar", R"(<rect x="3" y="5" width="18" height="16" rx="2"/><path d="M3 10h18M8 3v4M16 3v4"/>)"},
        {"users",
         R"(<circle cx="9" cy="8" r="3.5"/><path d="M2.5 20a6.5 6.5 0 0 1 13 0"/><path d="M16 4.5a3.5 3.5 0 0 1 0 7M18 14a6 6 0 0 1 3.5 6"/>)"},
        {"layers", R"(<path d="M12 3l9 5-9 5-9-5z"/><path d="M3 13l9 5 9-5"/>)"},
        {"invoice", R"(<path d="M6 3h9l4 4v14H6z"/><path d="M15 3v4h4"/><path d="M9 12h7M9 16h7M9 8h3"/>)"},
        {"book",
         R"(<path d="M4 4h7a2 2 0 0 1 2 2v14a2 2 0 0 0-2-2H4z"/><path d="M20 4h-5a2 2 0 0 0-2 2v14a2 2 0 0 1 2-2h5z"/>)"},
        {"document", R"(<path d="M7 3h7l5 5v13H7z"/><path d="M14 3v5h5"/><path d="M10 17l2-2 2 2 3-3"/>)"},
        {"payroll",
         R"(<rect x="2" y="6" width="20" height="12" rx="2"/><circle cx="12" cy="12" r="3"/><path d="M6 9v.01M18 15v.01"/>)"},
        {"chart", R"(<path d="M4 20V10M10 20V4M16 20v-7M22 20H2"/>)"},
        {"gift",
         R"(<rect x="3" y="8" width="18" height="4" rx="1"/><path d="M5 12v9h14v-9M12 8v13"/><path d="M12 8c-2-4-6-4-6-1.5S10 8 12 8zM12 8c2-4 6-4 6-1.5S14 8 12 8z"/>)"},
        {"shield", R"(<path d="M12 3l8 3v6c0 5-3.5 8-8 9-4.5-1-8-4-8-9V6z"/><path d="M9 12l2 2 4-4"/>)"},
        {"settings",
         R"(<path d="M4 6h10M18 6h2M4 12h4M12 12h8M4 18h12M20 18h0"/><circle cx="16" cy="6" r="2"/><circle cx="10" cy="12" r="2"/><circle cx="18" cy="18" r="2"/>)"},
        {"bell", R"(<path d="M6 16V11a6 6 0 0 1 12 0v5l2 2H4z"/><path d="M10 21h4"/>)"},
        {"sun",
         R"(<circle cx="12" cy="12" r="4"/><path d="M12 2v2M12 20v2M4.9 4.9l1.4 1.4M17.7 17.7l1.4 1.4M2 12h2M20 12h2M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4"/>)"},
        {"moon", R"(<path d="M20 14.5A8 8 0 1 1 9.5 4a6.5 6.5 0 0 0 10.5 10.5z"/>)"},
        {"refresh",
         R"(<path d="M20 11a8 8 0 0 0-14.5-4.5L3 9"/><path d="M3 4v5h5"/><path d="M4 13a8 8 0 0 0 14.5 4.5L21 15"/><path d="M21 20v-5h-5"/>)"},
        {"plus", R"(<path d="M12 5v14M5 12h14"/>)"},
        {"search", R"(<circle cx="11" cy="11" r="7"/><path d="M20 20l-4-4"/>)"},
        {"menu", R"(<path d="M4 6h16M4 12h16M4 18h16"/>)"},
        {"chevron-left", R"(<path d="M15 5l-7 7 7 7"/>)"},
        {"chevron-right", R"(<path d="M9 5l7 7-7 7"/>)"},
        {"chevron-down", R"(<path d="M5 9l7 7 7-7"/>)"},
        {"logout", R"(<path d="M15 4h4v16h-4"/><path d="M10 8l-4 4 4 4M6 12h10"/>)"},
        {"help",
         R"(<circle cx="12" cy="12" r="9"/><path d="M9.5 9a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .9-1 1.7v.5M12 17v.01"/>)"},
        {"user", R"(<circle cx="12" cy="8" r="4"/><path d="M4 21a8 8 0 0 1 16 0"/>)"},
        {"building",
         R"(<rect x="4" y="3" width="16" height="18" rx="1"/><path d="M9 7h1M14 7h1M9 11h1M14 11h1M9 15h1M14 15h1M10 21v-3h4v3"/>)"},
        {"play", R"(<circle cx="12" cy="12" r="9"/><path d="M10 8.5v7l6-3.5z"/>)"},
        {"x", R"(<path d="M6 6l12 12M18 6L6 18"/>)"},
        {"tick", R"(<path d="M5 12l5 5 9-10"/>)"},
        {"mail", R"(<rect x="3" y="5" width="18" height="14" rx="2"/><path d="M3 7l9 6 9-6"/>)"},
        {"layout", R"(<rect x="3" y="4" width="18" height="16" rx="2"/><path d="M9 4v16"/>)"},
        {"copy",
         R"(<rect x="8" y="8" width="12" height="12" rx="2"/><path d="M16 8V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h2"/>)"},
    };
    return s;
}
} // namespace

bool has(const QString& name) {
    return shapes().contains(name);
}

QPixmap pixmap(const QString& name, const QColor& color, int size, qreal dpr) {
    const QString svg =
        QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
            "stroke=\"%1\" stroke-width=\"1.8\" stroke-linecap=\"round\" stroke-linejoin=\"round\">%2</svg>")
            .arg(color.name(), shapes().value(name));
    QSvgRenderer renderer(svg.toUtf8());
    QPixmap pm(QSize(size, size) * dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    renderer.render(&p);
    p.end();
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QIcon icon(const QString& name, const QColor& color) {
    // Drawn once per name and colour: tables ask for the same few icons on every row.
    static QHash<QString, QIcon> cache;
    const QString key = name + color.name();
    auto it = cache.find(key);
    if (it != cache.end()) return *it;
    QIcon i;
    i.addPixmap(pixmap(name, color, 20));
    return *cache.insert(key, i);
}

} // namespace icons
