// The chart library behind ChartView, built as a module of its own and loaded
// only when a screen first shows a chart: the library's relocations and pages
// cost the start of the program a few milliseconds it need not pay.
#include "ui/ChartView.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

namespace {
class ChartsView : public QChartView, public ChartView {
public:
    ChartsView(int minimumHeight, QWidget* parent) : QChartView(new QChart, parent) {
        chart()->setBackgroundVisible(false);
        chart()->setMargins(QMargins(0, 0, 0, 0));
        chart()->legend()->setAlignment(Qt::AlignBottom);
        chart()->legend()->hide();
        setRenderHint(QPainter::Antialiasing);
        setMinimumHeight(minimumHeight);
        setStyleSheet("background: transparent");
    }
    QWidget* widget() override { return this; }

    void clear() override {
        chart()->removeAllSeries();
        for (QAbstractAxis* axis : chart()->axes())
            chart()->removeAxis(axis);
        chart()->legend()->hide();
    }

    void showBars(const BarChart& c) override {
        clear();
        QAbstractBarSeries* series = c.stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                               : static_cast<QAbstractBarSeries*>(new QBarSeries);
        for (const BarChart::Set& s : c.sets) {
            auto* set = new QBarSet(s.name);
            set->append(s.values);
            set->setColor(s.colour);
            set->setBorderColor(s.colour);
            series->append(set);
        }
        series->setBarWidth(c.barWidth);
        chart()->addSeries(series);
        auto* x = new QBarCategoryAxis;
        x->append(c.categories);
        x->setLabelsAngle(c.categoryAngle);
        x->setTruncateLabels(c.truncateCategories);
        QAbstractAxis* y = nullptr;
        if (!c.marks.isEmpty()) {
            auto* marks = new QCategoryAxis;
            marks->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
            marks->setStartValue(0);
            marks->setRange(0, c.top);
            for (const auto& [label, value] : c.marks)
                marks->append(label, value);
            y = marks;
        } else {
            auto* values = new QValueAxis;
            values->setRange(0, c.top);
            values->setTickCount(c.ticks);
            values->setLabelFormat(c.format);
            if (c.niceNumbers) values->applyNiceNumbers();
            y = values;
        }
        for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), y}) {
            axis->setLabelsColor(c.colours.labels);
            axis->setGridLineColor(c.colours.lines);
            axis->setLinePenColor(c.colours.lines);
        }
        chart()->addAxis(x, Qt::AlignBottom);
        chart()->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        chart()->legend()->setVisible(c.legend);
        chart()->legend()->setLabelColor(c.colours.legend);
    }

    void showRing(const RingChart& c) override {
        clear();
        auto* pie = new QPieSeries;
        pie->setHoleSize(c.hole);
        pie->setPieSize(c.size);
        for (const RingChart::Slice& s : c.slices) {
            QPieSlice* slice = pie->append(s.name, s.value);
            slice->setColor(s.colour);
            slice->setBorderColor(s.colour);
        }
        chart()->addSeries(pie);
    }
};
} // namespace

extern "C" Q_DECL_EXPORT ChartView* norvy_create_chart_view(int minimumHeight, QWidget* parent) {
    return new ChartsView(minimumHeight, parent);
}
