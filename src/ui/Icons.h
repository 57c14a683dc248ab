#pragma once
#include <QColor>
#include <QIcon>
#include <QString>

// Norvy's own line icons (24 × 24, drawn with strokes), in any colour.
namespace icons {
QIcon icon(const QString& name, const QColor& color);
QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 2.0);
bool has(const QString& name);
} // namespace icons
