#include "RevenueTrendPanel.h"

#include "ChartParts.h"
#include "DashboardRules.h"
#include "ui/Appearance.h"
#include "ui/FormParts.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QList<QPair<QString, QString>> kTiles = {
    {"Today", "today"}, {"This Month", "this_month"}, {"This Year", "this_year"}, {"All Time", "all_time"}};
}

RevenueTrendPanel::RevenueTrendPanel(Appearance& appearance, QWidget* parent)
    : QFrame(parent), appearance_(appearance) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 16);
    v->setSpacing(10);
    v->addWidget(form::text("Revenue Trend", "cardTitle"));
    description_ = form::text("Monthly revenue", "muted");
    v->addWidget(description_);
    auto* tiles = new QGridLayout;
    tiles->setSpacing(10);
    for (int i = 0; i < kTiles.size(); ++i) {
        auto* tile = new QFrame;
        tile->setObjectName("tile");
        auto* tv = new QVBoxLayout(tile);
        tv->setContentsMargins(12, 8, 12, 8);
        tv->setSpacing(2);
        tv->addWidget(form::text(kTiles[i].first, "muted"));
        QLabel* value = form::text("…", "statNumberSmall");
        value->setWordWrap(false);
        tiles_.insert(kTiles[i].first, value);
        tv->addWidget(value);
        tiles->addWidget(tile, 0, i);
    }
    v->addLayout(tiles);
    chart_ = ChartView::create(280, this);
    v->addWidget(chart_->widget(), 1);
}

void RevenueTrendPanel::setLoading() {
    for (QLabel* l : tiles_)
        l->setText("…");
    chart_->clear();
}

void RevenueTrendPanel::setUnavailable() {
    for (QLabel* l : tiles_)
        l->setText("—");
    chart_->clear();
}

QString RevenueTrendPanel::tile(const QString& name) const {
    return tiles_.contains(name) ? tiles_.value(name)->text() : QString();
}
QString RevenueTrendPanel::description() const {
    return description_->text();
}

void RevenueTrendPanel::show(const QJsonObject& summary, const QString& currency) {
    for (const auto& [name, field] : kTiles)
        tiles_.value(name)->setText(
            dashboard_rules::amount(summary, "revenue", field).displayWhole(currency));

    const QList<dashboard_rules::ChartRow> rows = dashboard_rules::chartRows(summary, QDate::currentDate());
    const bool targets = dashboard_rules::hasTargets(rows);
    description_->setText(targets ? "Monthly performance vs target" : "Monthly revenue");

    BarChart chart;
    chart.sets = {{"Revenue", appearance_.colour("primary"), {}}};
    if (targets) chart.sets.append({"Target", appearance_.colour("accent"), {}});
    Money top;
    for (const auto& row : rows) {
        chart.categories << row.label;
        chart.sets[0].values << double(row.revenue.cents()) / 100.0;
        if (targets) chart.sets[1].values << double(row.target.value_or(Money()).cents()) / 100.0;
        top = std::max({top, row.revenue, row.target.value_or(Money())});
    }
    chart.barWidth = targets ? 0.8 : 0.6;
    chart.categoryAngle = -45;
    chart.truncateCategories = false; // slanted month names fit however narrow the bars are
    chart_parts::randAxis(chart, top);
    chart.legend = targets;
    chart.colours = ChartColours::of(appearance_);
    chart_->showBars(chart);
}
