#include "DetailShell.h"

#include "FlowLayout.h"
#include "FormParts.h"
#include "StateView.h"
#include "StatusBanners.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

DetailShell::DetailShell(QWidget* parent) : QWidget(parent) {
    setObjectName("detailShell");
    auto* v = form::scrollPage(this);
    auto* top = new QWidget;
    auto* flow = new FlowLayout(top, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QWidget;
    auto* tv = new QVBoxLayout(titles);
    tv->setContentsMargins(0, 0, 0, 0);
    title_ = form::heading({});
    title_->setTextFormat(Qt::PlainText);
    subtitle_ = form::line({});
    subtitle_->setTextFormat(Qt::PlainText);
    tv->addWidget(title_);
    tv->addWidget(subtitle_);
    titles->setMinimumWidth(260);
    flow->addWidget(titles);
    actions_ = new QWidget;
    auto* al = new QHBoxLayout(actions_);
    al->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(actions_);
    v->addWidget(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    stack_ = new QStackedWidget;
    state_ = new StateView;
    connect(state_, &StateView::retryRequested, this, &DetailShell::retryRequested);
    content_ = new QWidget;
    auto* cv = new QVBoxLayout(content_);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(16);
    tabs_ = new QTabWidget;
    tabs_->setDocumentMode(true);
    tabs_->setUsesScrollButtons(true); // narrow windows scroll the tab bar instead of widening the page
    cv->addWidget(tabs_);
    stack_->addWidget(state_);
    stack_->addWidget(content_);
    v->addWidget(stack_, 1);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        auto* tab = qobject_cast<DetailTab*>(tabs_->widget(index));
        if (tab && !tab->isLoaded() && stack_->currentWidget() == content_) tab->reload();
    });
    showLoading();
}

void DetailShell::setTitle(const QString& title, const QString& subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

QPushButton* DetailShell::addAction(const QString& text, const QString& kind) {
    auto* b = kind == "primary" || kind == "danger" ? form::primary(text) : new QPushButton(text);
    if (kind == "danger") b->setProperty("kind", "danger");
    b->setMinimumHeight(40);
    actions_->layout()->addWidget(b);
    return b;
}

void DetailShell::addTab(const QString& title, DetailTab* tab) {
    tabs_->addTab(tab, title);
}

void DetailShell::addSummary(QWidget* widget) {
    static_cast<QVBoxLayout*>(content_->layout())->insertWidget(content_->layout()->count() - 1, widget);
}

void DetailShell::showLoading() {
    state_->showLoading();
    stack_->setCurrentWidget(state_);
}

void DetailShell::showError(const QString& message) {
    state_->showError(message);
    stack_->setCurrentWidget(state_);
}

void DetailShell::showContent() {
    stack_->setCurrentWidget(content_);
    if (auto* tab = qobject_cast<DetailTab*>(tabs_->currentWidget()); tab && !tab->isLoaded()) tab->reload();
}

void DetailShell::reloadTabs() {
    for (int i = 0; i < tabs_->count(); ++i)
        if (auto* tab = qobject_cast<DetailTab*>(tabs_->widget(i))) tab->loaded_ = false;
    if (auto* tab = qobject_cast<DetailTab*>(tabs_->currentWidget())) tab->reload();
}
