#include "InvoiceCharts.h"

#include "Money.h"
#include "ui/Appearance.h"
#include "ui/ChartView.h"
#include "ui/FormParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>

namespace {
const QColor kPaid("#10b981"), kUnpaid("#f59e0b"), kOverdue("#ef4444");

double rand(const QJsonValue& v) {
    return double(Money::fromJsonOrZero(v).cents()) / 100.0;
}
} // namespace

InvoiceCharts::InvoiceCharts(Appearance& appearance, QWidget* parent)
    : QWidget(parent), appearance_(appearance) {
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    row_ = row;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    QFrame* bars = form::card();
    auto* bv = new QVBoxLayout(bars);
    bv->setContentsMargins(20, 14, 20, 14);
    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::text("Monthly Revenue Breakdown", "cardTitle"));
    titles->addWidget(form::text("Paid vs Unpaid invoices by month", "muted"));
    titleRow->addLayout(titles, 1);
    year_ = form::text({}, "badge");
    year_->setProperty("tone", "info");
    titleRow->addWidget(year_, 0, Qt::AlignTop);
    bv->addLayout(titleRow);
    monthly_ = ChartView::create(260, bars);
    bv->addWidget(monthly_->widget(), 1);
    row->addWidget(bars, 3);

    QFrame* status = form::card();
    auto* sv = new QVBoxLayout(status);
    sv->setContentsMargins(20, 14, 20, 14);
    sv->addWidget(form::text("Invoice Status", "cardTitle"));
    sv->addWidget(form::text("By total invoice amount", "muted"));
    ring_ = ChartView::create(200, status);
    sv->addWidget(ring_->widget(), 1);
    statusCard_ = sv;
    row->addWidget(status, 2);
}

void InvoiceCharts::setNarrow(bool narrow) {
    row_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void InvoiceCharts::show(const QJsonObject& summary, const QString& currency) {
    year_->setText(QString::number(summary.value("year").toInt()));

    BarChart monthly;
    monthly.sets = {{"Paid", kPaid, {}}, {"Unpaid", kUnpaid, {}}};
    double top = 0;
    for (const QJsonValue& v : summary.value("monthly").toArray()) {
        const QJsonObject m = v.toObject();
        monthly.categories << m.value("month").toString();
        monthly.sets[0].values << rand(m.value("paid"));
        monthly.sets[1].values << rand(m.value("unpaid"));
        top = std::max({top, rand(m.value("paid")), rand(m.value("unpaid"))});
    }
    monthly.top = top > 0 ? top * 1.1 : 1;
    monthly.niceNumbers = true;
    monthly.legend = true;
    monthly.colours = ChartColours::of(appearance_);
    monthly_->showBars(monthly);

    const QJsonObject amounts = summary.value("status_amounts").toObject();
    RingChart ring;
    ring.hole = 0.58;
    delete legend_; // the legend is drawn anew for each set of figures
    legend_ = new QWidget;
    auto* lines = new QVBoxLayout(legend_);
    lines->setContentsMargins(0, 0, 0, 0);
    statusCard_->addWidget(legend_);
    for (const auto& [name, key, colour] : QList<std::tuple<QString, QString, QColor>>{
             {"Paid", "paid", kPaid}, {"Overdue", "overdue", kOverdue}, {"Unpaid", "unpaid", kUnpaid}}) {
        const Money amount = Money::fromJsonOrZero(amounts.value(key));
        ring.slices << RingChart::Slice{name, std::max(0.0, double(amount.cents()) / 100.0), colour};
        auto* line = new QHBoxLayout;
        auto* dot = new QLabel;
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(colour.name()));
        line->addWidget(dot);
        line->addWidget(form::text(name), 1);
        auto* value = form::text(amount.display(currency));
        value->setObjectName("legendAmount_" + key);
        line->addWidget(value);
        lines->addLayout(line);
    }
    ring_->showRing(ring);
}
