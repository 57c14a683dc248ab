#include "PerformanceFilter.h"

#include "OptionalDate.h"
#include "core/Formats.h"
#include "ui/FormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PerformanceFilter::PerformanceFilter(QWidget* parent) : QFrame(parent) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 14, 20, 14);
    v->addWidget(form::text("Date Range Filter", "cardTitle"));
    auto* row = new QHBoxLayout;
    from_ = optional_date::make("reportFrom");
    to_ = optional_date::make("reportTo");
    for (const auto& [label, edit] : {std::pair{"From Date", from_}, {"To Date", to_}}) {
        auto* col = new QVBoxLayout;
        form::addField(col, label, edit);
        row->addLayout(col);
    }
    auto* apply = form::primary("Apply Filter");
    auto* clear = new QPushButton("Clear");
    row->addWidget(apply, 0, Qt::AlignBottom);
    row->addWidget(clear, 0, Qt::AlignBottom);
    row->addStretch();
    v->addLayout(row);
    shown_ = form::line({});
    v->addWidget(shown_);
    connect(apply, &QPushButton::clicked, this, [this] {
        describe();
        emit applied();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        setRange({}, {});
        emit applied();
    });
    describe();
}

QString PerformanceFilter::from() const {
    return optional_date::text(from_);
}
QString PerformanceFilter::to() const {
    return optional_date::text(to_);
}

void PerformanceFilter::setRange(const QString& from, const QString& to) {
    optional_date::set(from_, from);
    optional_date::set(to_, to);
    describe();
}

void PerformanceFilter::describe() {
    const QString f = from(), t = to();
    shown_->setVisible(!f.isEmpty() || !t.isEmpty());
    shown_->setText("Showing data " +
                    (f.isEmpty() ? QString("from all time") : "from " + formats::shortDate(f)) +
                    (t.isEmpty() ? QString(" to present") : " to " + formats::shortDate(t)));
}

QString PerformanceFilter::shownText() const {
    return shown_->isVisible() ? shown_->text() : QString();
}
