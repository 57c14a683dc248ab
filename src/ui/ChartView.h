#pragma once
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Appearance;
class QWidget;

// What a chart shows, handed to a ChartView whole.
struct ChartColours {
    QColor labels; // axis labels
    QColor lines;  // axis and grid lines
    QColor legend; // legend labels
    // The palette's: muted labels, lines in the border colour, the legend in the text colour.
    static ChartColours of(const Appearance& appearance);
};

struct BarChart {
    struct Set {
        QString name;
        QColor colour;
        QList<double> values; // one per category
    };
    QStringList categories;
    QList<Set> sets;
    bool stacked = false;
    double barWidth = 0.5; // share of a category's width
    int categoryAngle = 0; // slant of the category labels, in degrees
    bool truncateCategories = true;
    // The value axis runs from 0 to `top`: with `marks` it shows those labels
    // at those values; otherwise `ticks` evenly spaced labels printed with
    // `format` (printf style), rounded to nice numbers when `niceNumbers`.
    double top = 1;
    QList<QPair<QString, double>> marks;
    int ticks = 5;
    QString format = "%.0f";
    bool niceNumbers = false;
    bool legend = false;
    ChartColours colours;
};

struct RingChart {
    struct Slice {
        QString name;
        double value = 0;
        QColor colour;
    };
    QList<Slice> slices;
    double hole = 0.5; // share of the ring's diameter left empty
    double size = 0.7; // share of the view the ring fills
};

// A chart: bars or a ring, on a transparent background. The chart library
// behind it is a module loaded the first time a screen asks for a chart, so a
// start of the program that shows none does not pay for loading it.
class ChartView {
public:
    virtual ~ChartView() = default;

    // A new view owned by `parent`, at least `minimumHeight` pixels tall. When
    // the chart module cannot be loaded, the view says so instead of drawing.
    static ChartView* create(int minimumHeight, QWidget* parent);

    virtual QWidget* widget() = 0;
    virtual void showBars(const BarChart& chart) = 0;
    virtual void showRing(const RingChart& chart) = 0;
    virtual void clear() = 0;
};

// What the chart module answers (its one entry point).
namespace chart_engine {
using Create = ChartView* (*)(int minimumHeight, QWidget* parent);
constexpr const char* kEntryPoint = "norvy_create_chart_view";
} // namespace chart_engine
