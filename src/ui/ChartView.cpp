/*
 * Finds the chart module at run time and makes views through its entry point, falling back to a
 * label that carries the reason when that fails.
 */
#include "ChartView.h"

#include "Appearance.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>

namespace {
QString modulePath() {
    // An unset and an empty variable count the same: both lead to the file beside the program.
    const QString configured = qEnvironmentVariable("NORVY_CHART_ENGINE");
    if (!configured.isEmpty()) return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath("libnorvy-chart-engine.so");
}

// Stands in for a chart when the chart module is missing: says so, in the chart's place.
class UnavailableChart : public QLabel, public ChartView {
public:
    UnavailableChart(const QString& reason, int minimumHeight, QWidget* parent) : QLabel(reason, parent) {
        setObjectName("muted");
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setMinimumHeight(minimumHeight);
    }
    QWidget* widget() override { return this; }
    void showBars(const BarChart&) override {}
    void showRing(const RingChart&) override {}
    void clear() override {}
};
} // namespace

ChartColours ChartColours::of(const Appearance& appearance) {
    return {appearance.colour("muted"), appearance.colour("border"), appearance.colour("text")};
}

ChartView* ChartView::create(int minimumHeight, QWidget* parent) {
    // Kept for the whole process: once resolved, the entry point is reused, and a failure is
    // remembered so later calls don't try again.
    static chart_engine::Create create = nullptr;
    static QString failure;
    if (!create && failure.isEmpty()) {
        QLibrary module(modulePath());
        // resolve() loads the library if needed and gives null for a missing file as well as a
        // missing symbol. The code stays loaded after the local QLibrary goes, as its destructor
        // doesn't unload.
        create = reinterpret_cast<chart_engine::Create>(module.resolve(chart_engine::kEntryPoint));
        if (!create) failure = QStringLiteral("Charts could not be loaded (%1).").arg(module.errorString());
    }
    if (!create) return new UnavailableChart(failure, minimumHeight, parent);
    return create(minimumHeight, parent);
}
