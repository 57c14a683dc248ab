#include "InvoiceStatusPanel.h"

#include "ChartParts.h"
#include "DashboardRules.h"
#include "ui/Appearance.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QStringList kStates = {"Paid", "Pending", "Overdue"};
const QList<QColor> kColours = {chart_parts::kPaid, chart_parts::kPending, chart_parts::kOverdue};
const QStringList kTones = {"good", "warn", "alarm"};
} // namespace

InvoiceStatusPanel::InvoiceStatusPanel(Appearance& appearance, QWidget* parent)
    : QFrame(parent), appearance_(appearance) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 16);
    v->setSpacing(10);
    v->addWidget(form::text("Invoices", "cardTitle"));
    v->addWidget(form::text("Status & recent volume", "muted"));

    auto* tiles = new QGridLayout;
    tiles->setSpacing(10);
    int column = 0;
    for (const QString& name : {"Billed", "Paid", "Outstanding"}) {
        auto* tile = new QFrame;
        tile->setObjectName("tile");
        auto* tv = new QVBoxLayout(tile);
        tv->setContentsMargins(12, 8, 12, 8);
        tv->setSpacing(2);
        tv->addWidget(form::text(name, "muted"));
        tv->addWidget(label(name, "statNumberSmall"));
        tiles->addWidget(tile, 0, column++);
    }
    v->addLayout(tiles);

    auto* chipBox = new QWidget;
    auto* chips = new FlowLayout(chipBox);
    for (int i = 0; i < kStates.size(); ++i)
        chips->addWidget(label("chip" + kStates[i], "badge", kTones[i]));
    v->addWidget(chipBox);

    auto* chartBox = new QWidget;
    charts_ = new QBoxLayout(QBoxLayout::LeftToRight, chartBox);
    charts_->setContentsMargins(0, 0, 0, 0);
    charts_->setSpacing(12);
    counts_ = ChartView::create(240, chartBox);
    charts_->addWidget(counts_->widget(), 1);

    // the ring with the paid share written in its hole
    auto* ringBox = new QWidget;
    auto* stack = new QGridLayout(ringBox);
    stack->setContentsMargins(0, 0, 0, 0);
    ring_ = ChartView::create(240, ringBox);
    stack->addWidget(ring_->widget(), 0, 0);
    centre_ = new QLabel;
    centre_->setObjectName("ringCentre");
    centre_->setAlignment(Qt::AlignCenter);
    centre_->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(centre_, 0, 0, Qt::AlignCenter);
    auto* legend = new QHBoxLayout;
    legend->addStretch();
    for (int i = 0; i < kStates.size(); ++i) {
        auto* dot = new QLabel;
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(kColours[i].name()));
        legend->addWidget(dot);
        legend->addWidget(new QLabel(kStates[i]));
        legend->addSpacing(10);
    }
    legend->addStretch();
    stack->addLayout(legend, 1, 0);
    charts_->addWidget(ringBox, 1);
    v->addWidget(chartBox);

    auto* badgeBox = new QWidget;
    auto* badges = new FlowLayout(badgeBox);
    for (int i = 0; i < kStates.size(); ++i)
        badges->addWidget(label("badge" + kStates[i], "badge", kTones[i]));
    v->addWidget(badgeBox);
    setLoading();
}

QLabel* InvoiceStatusPanel::label(const QString& name, const QString& objectName, const QString& tone) {
    auto* l = new QLabel;
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    if (!tone.isEmpty()) l->setProperty("tone", tone);
    labels_.insert(name, l);
    return l;
}

QString InvoiceStatusPanel::text(const QString& name) const {
    return labels_.contains(name) ? labels_.value(name)->text() : QString();
}

void InvoiceStatusPanel::setNarrow(bool narrow) {
    charts_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void InvoiceStatusPanel::clearCharts() {
    counts_->clear();
    ring_->clear();
    centre_->clear();
}

void InvoiceStatusPanel::setLoading() {
    for (QLabel* l : labels_)
        l->setText("…");
    for (const QString& s : kStates) {
        labels_.value("chip" + s)->setText(s + ": …");
        labels_.value("badge" + s)->setText(s + " …");
    }
    clearCharts();
}

void InvoiceStatusPanel::setUnavailable() {
    for (QLabel* l : labels_)
        l->setText("—");
    for (const QString& s : kStates) {
        labels_.value("chip" + s)->setText(s + ": —");
        labels_.value("badge" + s)->setText(s + " —");
    }
    clearCharts();
}

void InvoiceStatusPanel::show(const QJsonObject& summary, const QString& currency) {
    labels_.value("Billed")->setText(
        dashboard_rules::amount(summary, "financials", "billed_total").displayWhole(currency));
    labels_.value("Paid")->setText(
        dashboard_rules::amount(summary, "financials", "paid_total").displayWhole(currency));
    labels_.value("Outstanding")
        ->setText(dashboard_rules::amount(summary, "financials", "outstanding_total").displayWhole(currency));

    const dashboard_rules::InvoiceHealth h = dashboard_rules::invoiceHealth(summary);
    const QList<qint64> counts = {h.paidCount, h.pendingCount, h.overdueCount};
    const QList<Money> amounts = {h.paid, h.pending, h.overdue};
    for (int i = 0; i < kStates.size(); ++i) {
        labels_.value("chip" + kStates[i])->setText(QStringLiteral("%1: %2").arg(kStates[i]).arg(counts[i]));
        labels_.value("badge" + kStates[i])->setText(kStates[i] + ' ' + amounts[i].displayWhole(currency));
    }

    // one bar per state, each in its own colour
    BarChart bars;
    bars.categories = kStates;
    bars.stacked = true;
    qint64 most = 0;
    for (int i = 0; i < kStates.size(); ++i) {
        BarChart::Set set{kStates[i], kColours[i], {}};
        for (int j = 0; j < kStates.size(); ++j)
            set.values << double(i == j ? counts[i] : 0);
        bars.sets << set;
        most = std::max(most, counts[i]);
    }
    bars.barWidth = 0.55;
    bars.truncateCategories = false;
    // whole numbers only: at most five steps of a whole size
    const qint64 step = std::max<qint64>(1, (most + 3) / 4);
    const qint64 steps = std::max<qint64>(1, (most + step - 1) / step);
    bars.top = double(step * steps);
    bars.ticks = int(steps) + 1;
    bars.format = "%d";
    bars.colours = ChartColours::of(appearance_);
    counts_->showBars(bars);

    RingChart ring;
    ring.hole = 0.62;
    ring.size = 0.9;
    const bool none =
        std::all_of(amounts.begin(), amounts.end(), [](const Money& m) { return m.cents() <= 0; });
    for (int i = 0; i < kStates.size(); ++i)
        ring.slices << RingChart::Slice{
            kStates[i], none ? 0.0 : std::max(0.0, double(amounts[i].cents()) / 100.0), kColours[i]};
    if (none)
        ring.slices << RingChart::Slice{QString(), 1,
                                        appearance_.colour("border")}; // an empty ring, not nothing
    ring_->showRing(ring);
    centre_->setText(QStringLiteral("<div style='font-size:22px; font-weight:700'>%1%</div><div>Paid</div>")
                         .arg(h.paidShare));
}
