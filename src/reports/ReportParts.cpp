#include "ReportParts.h"

#include "ReportFigures.h"
#include "projects/PerformanceParts.h"
#include "ui/Appearance.h"
#include "ui/ChartView.h"
#include "ui/DateField.h"
#include "ui/FormParts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace report_figures;

namespace report_parts {

QColor statusColour(const QString& status) {
    static const QHash<QString, QColor> colours = {
        {"paid", QColor::fromHsl(142, 194, 92)},    {"outstanding", QColor::fromHsl(38, 235, 128)},
        {"overdue", QColor::fromHsl(0, 214, 153)},  {"draft", QColor::fromHsl(215, 51, 166)},
        {"sent", QColor::fromHsl(221, 212, 135)},   {"viewed", QColor::fromHsl(271, 207, 143)},
        {"partial", QColor::fromHsl(25, 242, 135)}, {"pending", QColor::fromHsl(38, 235, 128)}};
    return colours.value(status, QColor::fromHsl(215, 51, 166));
}

void shareRow(QVBoxLayout* section, const QString& label, const QString& value, double share,
              const QColor& colour) {
    auto* row = new QHBoxLayout;
    QLabel* name = form::text(label);
    name->setMinimumWidth(120);
    row->addWidget(name);
    auto* bar = new QProgressBar;
    bar->setRange(0, 1000);
    bar->setValue(int(std::clamp(share, 0.0, 1.0) * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar::chunk { background: %1; border-radius: 4px; }").arg(colour.name()));
    row->addWidget(bar, 1);
    row->addWidget(form::text(value));
    section->addLayout(row);
}

void pie(QVBoxLayout* section, const QList<Slice>& slices, Appearance& appearance) {
    RingChart ring;
    ring.hole = 0;
    auto* row = new QHBoxLayout;
    auto* lines = new QVBoxLayout;
    for (const Slice& s : slices) {
        if (s.value <= 0) continue;
        ring.slices.append({s.label, s.value, s.colour});
        QLabel* l = form::text("● " + s.label);
        l->setStyleSheet(QStringLiteral("color: %1").arg(s.colour.name()));
        lines->addWidget(l);
    }
    lines->addStretch();
    ChartView* chart = ChartView::create(200, section->parentWidget());
    if (!ring.slices.isEmpty()) chart->showRing(ring);
    Q_UNUSED(appearance);
    row->addWidget(chart->widget(), 1);
    row->addLayout(lines);
    section->addLayout(row);
}

void monthlyChart(QVBoxLayout* section, const QJsonArray& months, Appearance& appearance) {
    BarChart chart;
    chart.sets = {{"Revenue", appearance.colour("primary"), {}}};
    double top = 0;
    for (const QJsonValue& m : months) {
        chart.categories << monthLabel(m["ym"].toString());
        const double amount = number(m["amount"]);
        chart.sets[0].values << amount;
        top = std::max(top, amount);
    }
    chart.top = top > 0 ? top * 1.1 : 1;
    for (int i = 0; i <= 4; ++i)
        chart.marks.append({axisTick(chart.top * i / 4), chart.top * i / 4});
    chart.categoryAngle = -45;
    chart.truncateCategories = false;
    chart.colours = ChartColours::of(appearance);
    ChartView* view = ChartView::create(260, section->parentWidget());
    view->showBars(chart);
    section->addWidget(view->widget());
}

void statusBreakdown(QVBoxLayout* page, const QString& title, const QJsonObject& byStatus,
                     const QString& currency, Appearance& appearance) {
    QVBoxLayout* sec = performance_parts::section(page, title, "Invoices by status in this range");
    double total = 0;
    for (const QJsonValue& s : byStatus)
        total += number(s["count"]);
    QList<Slice> slices;
    for (auto it = byStatus.begin(); it != byStatus.end(); ++it) {
        const QJsonObject status = it.value().toObject();
        const double count = number(status["count"]);
        const int share = percent(count, total);
        QString name = it.key();
        if (!name.isEmpty()) name[0] = name[0].toUpper();
        shareRow(sec, name,
                 QStringLiteral("%1 · %2% · %3")
                     .arg(plain(count))
                     .arg(share)
                     .arg(money(status["amount"], currency)),
                 total ? count / total : 0, statusColour(it.key()));
        slices.append({QStringLiteral("%1: %2% (%3)")
                           .arg(name)
                           .arg(share)
                           .arg(performance_parts::count(qint64(count), "invoice")),
                       count, statusColour(it.key())});
    }
    pie(sec, slices, appearance);
}

namespace {
const QDate kEmpty(2000, 1, 1); // the lowest date of an optional field reads as nothing
}

QDateEdit* optionalDate(const QString& objectName) {
    QDateEdit* d = date_field::make(objectName);
    d->setMinimumDate(kEmpty);
    d->setSpecialValueText(" ");
    d->setDate(kEmpty);
    return d;
}

QString dateOf(const QDateEdit* field) {
    return field->date() == kEmpty ? QString() : field->date().toString(Qt::ISODate);
}

void setDate(QDateEdit* field, const QDate& date) {
    field->setDate(date.isValid() ? date : kEmpty);
}

QVBoxLayout* freshPage(QWidget* holder) {
    for (QWidget* old : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    holder->layout()->addWidget(page);
    return layout;
}

void cards(QVBoxLayout* page, const QList<QWidget*>& cards) {
    auto* grid = new QGridLayout;
    grid->setSpacing(14);
    for (int i = 0; i < cards.size(); ++i)
        grid->addWidget(cards[i], i / 4, i % 4);
    page->addLayout(grid);
}

} // namespace report_parts
