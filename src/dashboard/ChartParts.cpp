#include "ChartParts.h"

#include "DashboardRules.h"
#include "ui/Appearance.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <cmath>

namespace chart_parts {

QChart* make(QChartView*& view, int height, QWidget* parent) {
    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->legend()->setAlignment(Qt::AlignBottom);
    view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(height);
    view->setStyleSheet("background: transparent");
    return chart;
}

void style(QAbstractAxis* axis, const Appearance& appearance) {
    axis->setLabelsColor(appearance.colour("muted"));
    axis->setGridLineColor(appearance.colour("border"));
    axis->setLinePenColor(appearance.colour("border"));
}

QCategoryAxis* randAxis(const Money& top, double& max) {
    const double rand = std::max(0.0, double(top.cents()) / 100.0);
    // a round step: 1, 2, 2.5 or 5 times a power of ten, about a quarter of the top
    double step = 250;
    if (rand > 0) {
        const double raw = rand / 4, power = std::pow(10.0, std::floor(std::log10(raw)));
        step = power * 10;
        for (double f : {1.0, 2.0, 2.5, 5.0})
            if (raw <= f * power) {
                step = f * power;
                break;
            }
        step = std::max(step, 1.0);
    }
    const int steps = std::max(1, int(std::ceil(rand / step - 1e-9)));
    max = steps * step;
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(0);
    axis->setRange(0, max);
    for (int i = 0; i <= steps; ++i)
        axis->append(dashboard_rules::compactRand(Money::fromCents(qint64(std::llround(i * step * 100)))),
                     i * step);
    return axis;
}

} // namespace chart_parts
