#include "RevenueTrendPanel.h"

#include "ChartParts.h"
#include "DashboardRules.h"
#include "ui/Appearance.h"
#include "ui/FormParts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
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
    QChartView* view = nullptr;
    chart_ = chart_parts::make(view, 280, this);
    v->addWidget(view, 1);
}

void RevenueTrendPanel::setLoading() {
    for (QLabel* l : tiles_)
        l->setText("…");
    chart_->removeAllSeries();
}

void RevenueTrendPanel::setUnavailable() {
    for (QLabel* l : tiles_)
        l->setText("—");
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis);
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

    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis);
    auto* revenue = new QBarSet("Revenue");
    revenue->setColor(appearance_.colour("primary"));
    revenue->setBorderColor(appearance_.colour("primary"));
    auto* target = new QBarSet("Target");
    target->setColor(appearance_.colour("accent"));
    target->setBorderColor(appearance_.colour("accent"));
    QStringList months;
    Money top;
    for (const auto& row : rows) {
        months << row.label;
        *revenue << double(row.revenue.cents()) / 100.0;
        *target << double(row.target.value_or(Money()).cents()) / 100.0;
        top = std::max({top, row.revenue, row.target.value_or(Money())});
    }
    auto* series = new QBarSeries;
    series->append(revenue);
    if (targets)
        series->append(target);
    else
        delete target;
    series->setBarWidth(targets ? 0.8 : 0.6);
    chart_->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(months);
    x->setLabelsAngle(-45);
    x->setTruncateLabels(false); // slanted month names fit however narrow the bars are
    double max = 0;
    QCategoryAxis* y = chart_parts::randAxis(top, max);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)})
        chart_parts::style(axis, appearance_);
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart_->legend()->setVisible(targets);
    chart_->legend()->setLabelColor(appearance_.colour("text"));
}
