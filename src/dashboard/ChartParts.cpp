#include "ChartParts.h"

#include "DashboardRules.h"

#include <cmath>

namespace chart_parts {

void randAxis(BarChart& chart, const Money& top) {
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
    chart.top = steps * step;
    chart.marks.clear();
    for (int i = 0; i <= steps; ++i)
        chart.marks.append(
            {dashboard_rules::compactRand(Money::fromCents(qint64(std::llround(i * step * 100)))), i * step});
}

} // namespace chart_parts
