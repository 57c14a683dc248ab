#include "StepFormDialog.h"

#include "FormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kFillFirst = QStringLiteral("Please fill in all required fields before continuing.");
} // namespace

StepFormDialog::StepFormDialog(const QString& title, QList<FormStep> steps, QWidget* parent)
    : DialogFrame(title, parent), steps_(std::move(steps)), fields_(new FormFields(this)) {
    setObjectName("stepForm");
    stepLabel_ = form::text({}, "stepLabel");
    body()->addWidget(stepLabel_);
    progress_ = new QProgressBar;
    progress_->setRange(0, int(steps_.size()));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    body()->addWidget(progress_);
    pages_ = new QStackedWidget;
    body()->addWidget(pages_);
    body()->addStretch();
    for (int s = 0; s < steps_.size(); ++s) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(0, 4, 0, 0);
        v->setSpacing(12);
        if (!steps_[s].heading.isEmpty()) v->addWidget(form::text(steps_[s].heading, "cardTitle"));
        if (!steps_[s].line.isEmpty()) v->addWidget(form::text(steps_[s].line, "muted"));
        fields_->build(s, steps_[s].fields, v);
        v->addStretch();
        pageLayouts_.append(v);
        pages_->addWidget(page);
    }
    connect(fields_, &FormFields::edited, this, [this] {
        setError({});
        refreshButtons();
    });
    back_ = new QPushButton("Back");
    back_->setMinimumHeight(40);
    buttons()->insertWidget(0, back_);
    hint_ = form::text(kFillFirst, "muted");
    hint_->setObjectName("hint");
    buttons()->insertWidget(1, hint_, 1);
    cancel_ = addButton("Cancel");
    next_ = addButton(nextText_, "primary");
    next_->setObjectName("submit");
    next_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(back_, &QPushButton::clicked, this, &StepFormDialog::back);
    connect(next_, &QPushButton::clicked, this, [this] {
        if (step_ + 1 < steps_.size())
            next();
        else
            submit();
    });
    showStep(0);
    resize(600, 700); // capped to the screen when shown
}

QWidget* StepFormDialog::editor(const QString& key) const {
    return fields_->editor(key);
}

void StepFormDialog::addToStep(int step, QWidget* widget) {
    QVBoxLayout* v = pageLayouts_.value(step - 1);
    if (v) v->insertWidget(v->count() - 1, widget);
}

void StepFormDialog::setField(const QString& key, const QString& text) {
    fields_->setField(key, text);
}

QString StepFormDialog::field(const QString& key) const {
    return fields_->field(key);
}

void StepFormDialog::setValues(const QJsonObject& values) {
    fields_->setValues(values);
}

QJsonObject StepFormDialog::values() const {
    return fields_->values();
}

bool StepFormDialog::canGoOn() const {
    return fields_->filled(step_);
}

void StepFormDialog::next() {
    if (busy_ || step_ + 1 >= steps_.size()) return;
    if (!fields_->filled(step_)) {
        fields_->check(step_);
        return setError(kFillFirst);
    }
    if (!fields_->check(step_)) return;
    setError({});
    showStep(step_ + 1);
}

void StepFormDialog::back() {
    if (busy_ || step_ == 0) return;
    setError({});
    showStep(step_ - 1);
}

void StepFormDialog::submit() {
    if (busy_) return;
    for (int s = 0; s < steps_.size(); ++s) {
        const bool filled = fields_->filled(s);
        if (fields_->check(s)) continue;
        showStep(s);
        return setError(filled ? QString() : QStringLiteral("Please fill in all required fields."));
    }
    setError({});
    emit submitted(values());
}

void StepFormDialog::restart() {
    fields_->clearErrors();
    setError({});
    showStep(0);
}

void StepFormDialog::showStep(int step) {
    step_ = std::clamp(step, 0, int(steps_.size()) - 1);
    // The stack takes the shown step's height, so a short step does not scroll.
    for (int i = 0; i < pages_->count(); ++i)
        pages_->widget(i)->setSizePolicy(i == step_ ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                         i == step_ ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    pages_->setCurrentIndex(step_);
    pages_->adjustSize();
    const bool several = steps_.size() > 1;
    stepLabel_->setVisible(several);
    progress_->setVisible(several);
    stepLabel_->setText(
        QStringLiteral("Step %1 of %2: %3").arg(step_ + 1).arg(steps_.size()).arg(steps_[step_].title));
    progress_->setValue(step_ + 1);
    refreshButtons();
}

void StepFormDialog::refreshButtons() {
    const bool last = step_ + 1 >= steps_.size();
    const bool filled = fields_->filled(step_);
    back_->setVisible(steps_.size() > 1);
    back_->setEnabled(step_ > 0 && !busy_);
    cancel_->setEnabled(!busy_);
    next_->setEnabled(filled && !busy_);
    next_->setText(busy_ ? busyText_ : last ? submitText_ : nextText_);
    hint_->setVisible(!filled && !busy_);
}

void StepFormDialog::setFieldErrors(const QJsonObject& errors) {
    const int first = fields_->setFieldErrors(errors);
    if (first >= 0) showStep(first);
}

QString StepFormDialog::fieldError(const QString& key) const {
    return fields_->fieldError(key);
}

void StepFormDialog::setBusy(bool busy, const QString& text) {
    busy_ = busy;
    busyText_ = text;
    refreshButtons();
}

void StepFormDialog::setSubmitText(const QString& text) {
    submitText_ = text;
    refreshButtons();
}

void StepFormDialog::setNextText(const QString& text) {
    nextText_ = text;
    refreshButtons();
}
