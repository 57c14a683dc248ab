#include "TabbedForm.h"

#include "FormFields.h"
#include "FormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kErrorMark = QStringLiteral(" •");
}

TabbedForm::TabbedForm(QList<FormTab> tabs, QWidget* parent)
    : QWidget(parent), tabs_(std::move(tabs)), fields_(new FormFields(this)) {
    setObjectName("tabbedForm");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    tabWidget_ = new QTabWidget;
    tabWidget_->setObjectName("formTabs");
    tabWidget_->setDocumentMode(true);
    for (int t = 0; t < tabs_.size(); ++t) {
        auto* page = new QWidget;
        auto* pv = new QVBoxLayout(page);
        pv->setContentsMargins(0, 12, 0, 0);
        pv->setSpacing(12);
        if (!tabs_[t].line.isEmpty()) pv->addWidget(form::text(tabs_[t].line, "muted"));
        fields_->build(t, tabs_[t].fields, pv);
        pv->addStretch();
        tabLayouts_.append(pv);
        tabWidget_->addTab(page, form::menuText(tabs_[t].title));
    }
    v->addWidget(tabWidget_, 1);
    auto* bar = new QHBoxLayout;
    status_ = form::text({}, "fieldError");
    status_->setTextFormat(Qt::PlainText);
    status_->hide();
    saved_ = form::text("Saved", "muted");
    saved_->hide();
    save_ = form::primary(saveText_);
    save_->setObjectName("save");
    save_->setMinimumHeight(40);
    bar->addWidget(status_, 1);
    bar->addWidget(saved_);
    bar->addStretch();
    bar->addWidget(save_);
    v->addLayout(bar);
    connect(save_, &QPushButton::clicked, this, &TabbedForm::save);
    connect(fields_, &FormFields::edited, this, &TabbedForm::edited);
}

void TabbedForm::setValues(const QJsonObject& values) {
    fields_->setValues(values);
    fields_->clearErrors();
    setError({});
    markTabs();
}

QJsonObject TabbedForm::values() const {
    return fields_->values();
}

void TabbedForm::setField(const QString& key, const QString& text) {
    fields_->setField(key, text);
}

QString TabbedForm::field(const QString& key) const {
    return fields_->field(key);
}

QWidget* TabbedForm::editor(const QString& key) const {
    return fields_->editor(key);
}

void TabbedForm::addToTab(int tab, QWidget* widget) {
    QVBoxLayout* v = tabLayouts_.value(tab);
    if (v) v->insertWidget(v->count() - 1, widget);
}

void TabbedForm::setFieldErrors(const QJsonObject& errors) {
    const int first = fields_->setFieldErrors(errors);
    markTabs();
    if (first >= 0) tabWidget_->setCurrentIndex(first);
}

QString TabbedForm::fieldError(const QString& key) const {
    return fields_->fieldError(key);
}

void TabbedForm::showRefusal(const Reply& refusal, const QString& fallback) {
    setBusy(false);
    setFieldErrors(refusal.fieldErrors);
    setError(refusal.errorOr(fallback));
}

void TabbedForm::setError(const QString& text) {
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
    if (!text.isEmpty()) saved_->hide();
}

QString TabbedForm::error() const {
    return status_->isHidden() ? QString() : status_->text();
}

void TabbedForm::setSaved() {
    setBusy(false);
    setError({});
    saved_->show();
}

bool TabbedForm::isSaved() const {
    return !saved_->isHidden();
}

void TabbedForm::save() {
    if (busy_) return;
    int first = -1;
    for (int t = 0; t < tabs_.size(); ++t)
        if (!fields_->check(t) && first < 0) first = t;
    markTabs();
    if (first >= 0) {
        tabWidget_->setCurrentIndex(first);
        fields_->check(first); // the focus goes to the first problem of the tab in front
        return setError("Please correct the highlighted fields.");
    }
    setError({});
    emit saved(values());
}

void TabbedForm::setBusy(bool busy, const QString& text) {
    busy_ = busy;
    save_->setEnabled(!busy);
    save_->setText(busy ? text : saveText_);
}

void TabbedForm::setSaveText(const QString& text) {
    saveText_ = text;
    if (!busy_) save_->setText(text);
}

int TabbedForm::currentTab() const {
    return tabWidget_->currentIndex();
}

void TabbedForm::setCurrentTab(int tab) {
    tabWidget_->setCurrentIndex(tab);
}

QString TabbedForm::tabTitle(int tab) const {
    return tabWidget_->tabText(tab);
}

void TabbedForm::markTabs() {
    for (int t = 0; t < tabs_.size(); ++t)
        tabWidget_->setTabText(t, form::menuText(tabs_[t].title) + (fields_->hasErrors(t) ? kErrorMark : ""));
}

void TabbedForm::edited() {
    saved_->hide();
    if (!busy_) setError({});
    markTabs();
}
