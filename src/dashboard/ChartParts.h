#pragma once
#include "Money.h"

#include <QColor>

class Appearance;
class QAbstractAxis;
class QCategoryAxis;
class QChart;
class QChartView;
class QWidget;

// Pieces the start screen's charts share: a transparent chart view, axes in
// the palette's colours and a value axis of short rand amounts.
namespace chart_parts {
inline const QColor kPaid{"#10b981"}, kPending{"#f59e0b"}, kOverdue{"#ef4444"};

// A chart without background or margins in a view of at least `height` pixels.
QChart* make(QChartView*& view, int height, QWidget* parent = nullptr);
void style(QAbstractAxis* axis, const Appearance& appearance);
// A value axis from 0 to a round amount at or above `top`, four or five steps,
// labelled "R 0", "R 2,5K", "R 5K"…; answers the axis and its top (in rand) through `max`.
QCategoryAxis* randAxis(const Money& top, double& max);
} // namespace chart_parts
