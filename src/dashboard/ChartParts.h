#pragma once
#include "Money.h"
#include "ui/ChartView.h"

// Pieces the start screen's charts share: their colours and a value axis of
// short rand amounts.
namespace chart_parts {
inline const QColor kPaid{"#10b981"}, kPending{"#f59e0b"}, kOverdue{"#ef4444"};

// Sets the chart's value axis from 0 to a round amount at or above `top`, in
// four or five steps labelled "R 0", "R 2,5K", "R 5K"…
void randAxis(BarChart& chart, const Money& top);
} // namespace chart_parts
