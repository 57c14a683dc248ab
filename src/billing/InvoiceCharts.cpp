#include "InvoiceCharts.h"

#include "Money.h"
#include "ui/Appearance.h"
#include "ui/FormParts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPieSeries>
#include <QValueAxis>

namespace {
const QColor kPaid("#10b981"), kUnpaid("#f59e0b"), kOverdue("#ef4444");

double rand(const QJsonValue& v) {
    return double(Money::fromJsonOrZero(v).cents()) / 100.0;
}

QChart* chart(QChartView*& view, QWidget* parent) {
    auto* c = new QChart;
    c->setBackgroundVisible(false);
    c->setMargins(QMargins(0, 0, 0, 0));
    c->legend()->setAlignment(Qt::AlignBottom);
    view = new QChartView(c, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(260);
    view->setStyleSheet("background: transparent");
    return c;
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
    QChartView* barView = nullptr;
    monthly_ = chart(barView, bars);
    bv->addWidget(barView, 1);
    row->addWidget(bars, 3);

    QFrame* status = form::card();
    auto* sv = new QVBoxLayout(status);
    sv->setContentsMargins(20, 14, 20, 14);
    sv->addWidget(form::text("Invoice Status", "cardTitle"));
    sv->addWidget(form::text("By total invoice amount", "muted"));
    QChartView* ringView = nullptr;
    ring_ = chart(ringView, status);
    ring_->legend()->hide();
    ringView->setMinimumHeight(200);
    sv->addWidget(ringView, 1);
    statusCard_ = sv;
    row->addWidget(status, 2);
}

void InvoiceCharts::setNarrow(bool narrow) {
    row_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void InvoiceCharts::show(const QJsonObject& summary, const QString& currency) {
    const QColor text = appearance_.colour("text"), muted = appearance_.colour("muted");
    year_->setText(QString::number(summary.value("year").toInt()));

    monthly_->removeAllSeries();
    for (QAbstractAxis* axis : monthly_->axes())
        monthly_->removeAxis(axis);
    auto* paid = new QBarSet("Paid");
    auto* unpaid = new QBarSet("Unpaid");
    paid->setColor(kPaid);
    unpaid->setColor(kUnpaid);
    QStringList months;
    double top = 0;
    for (const QJsonValue& v : summary.value("monthly").toArray()) {
        const QJsonObject m = v.toObject();
        months << m.value("month").toString();
        *paid << rand(m.value("paid"));
        *unpaid << rand(m.value("unpaid"));
        top = std::max({top, rand(m.value("paid")), rand(m.value("unpaid"))});
    }
    auto* series = new QBarSeries;
    series->append(paid);
    series->append(unpaid);
    monthly_->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(months);
    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->setLabelFormat("%.0f");
    y->applyNiceNumbers();
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
        axis->setLabelsColor(muted);
        axis->setGridLineColor(appearance_.colour("border"));
        axis->setLinePenColor(appearance_.colour("border"));
    }
    monthly_->addAxis(x, Qt::AlignBottom);
    monthly_->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    monthly_->legend()->setLabelColor(text);

    ring_->removeAllSeries();
    const QJsonObject amounts = summary.value("status_amounts").toObject();
    auto* pie = new QPieSeries;
    pie->setHoleSize(0.58);
    delete legend_; // the legend is drawn anew for each set of figures
    legend_ = new QWidget;
    auto* lines = new QVBoxLayout(legend_);
    lines->setContentsMargins(0, 0, 0, 0);
    statusCard_->addWidget(legend_);
    for (const auto& [name, key, colour] : QList<std::tuple<QString, QString, QColor>>{
             {"Paid", "paid", kPaid}, {"Overdue", "overdue", kOverdue}, {"Unpaid", "unpaid", kUnpaid}}) {
        const Money amount = Money::fromJsonOrZero(amounts.value(key));
        QPieSlice* slice = pie->append(name, std::max(0.0, double(amount.cents()) / 100.0));
        slice->setColor(colour);
        slice->setBorderColor(colour);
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
    ring_->addSeries(pie);
}
