/*
 * Keeps a preset list and two date editors in step. Choosing a preset fills the editors, while
 * editing a date switches the list to Custom; both report the span through changed(). The editors
 * hold the dates themselves, and the filling_ flag tells dates set by code from dates set by hand.
 */
#include "DateRangePicker.h"

#include "DateField.h"
#include "WheelGuard.h"
#include "core/Formats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace {
QDateEdit* dateEdit(const QString& name) {
    QDateEdit* e = date_field::make(name);
    e->setMinimumHeight(40);
    return e;
}
} // namespace

DateRangePicker::DateRangePicker(QWidget* parent) : QWidget(parent) {
    setObjectName("dateRangePicker");
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    presets_ = new QComboBox;
    presets_->setObjectName("rangePreset");
    presets_->setAccessibleName("Period");
    presets_->setMinimumHeight(40);
    for (const auto& [preset, text] : DateRange::presets())
        presets_->addItem(text, int(preset));
    from_ = dateEdit("rangeFrom");
    to_ = dateEdit("rangeTo");
    auto* fromLabel = new QLabel("From");
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel("To");
    toLabel->setBuddy(to_);
    h->addWidget(presets_);
    h->addWidget(fromLabel);
    h->addWidget(from_);
    h->addWidget(toLabel);
    h->addWidget(to_);
    wheel_guard::install(this);
    // activated fires only on the user's choice, so setting the index from code doesn't come back
    // here.
    connect(presets_, &QComboBox::activated, this,
            [this] { setPreset(DateRange::Preset(presets_->currentData().toInt())); });
    connect(from_, &QDateEdit::dateChanged, this, &DateRangePicker::editedByHand);
    connect(to_, &QDateEdit::dateChanged, this, &DateRangePicker::editedByHand);
    setPreset(DateRange::ThisMonth);
}

void DateRangePicker::setToday(const QDate& today) {
    today_ = today;
    // A custom span doesn't depend on today, so it is left alone.
    if (preset_ != DateRange::Custom) setPreset(preset_);
}

void DateRangePicker::setPreset(DateRange::Preset preset) {
    preset_ = preset;
    presets_->setCurrentIndex(presets_->findData(int(preset)));
    if (preset == DateRange::Custom) return; // the dates stay as they are, for the user to change
    show(DateRange::of(preset, today_));
    emit changed(range());
}

void DateRangePicker::setRange(const DateRange& range) {
    preset_ = DateRange::Custom;
    presets_->setCurrentIndex(presets_->findData(int(DateRange::Custom)));
    show(range);
    emit changed(this->range());
}

void DateRangePicker::show(const DateRange& range) {
    // Without the flag, the first setDate would reach editedByHand, switch to Custom and announce
    // the new start with the old end.
    filling_ = true;
    from_->setDate(range.from);
    // An end before the start is raised to the start, giving a span of one day.
    to_->setDate(std::max(range.from, range.to));
    filling_ = false;
}

void DateRangePicker::editedByHand() {
    if (filling_) return;
    if (to_->date() < from_->date()) {
        filling_ = true;
        // With a start of 10 May, an end of 3 May becomes 10 May; the flag keeps this correction
        // from announcing a second change.
        to_->setDate(from_->date());
        filling_ = false;
    }
    preset_ = DateRange::Custom;
    presets_->setCurrentIndex(presets_->findData(int(DateRange::Custom)));
    emit changed(range());
}

DateRange DateRangePicker::range() const {
    return {from_->date(), to_->date()};
}

QString DateRangePicker::fromIso() const {
    return from_->date().toString(Qt::ISODate);
}

QString DateRangePicker::toIso() const {
    return to_->date().toString(Qt::ISODate);
}
