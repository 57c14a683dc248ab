#include "DetailShell.h"

#include "FlowLayout.h"
#include "FormParts.h"
#include "StateView.h"
#include "StatusBanners.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

DetailShell::DetailShell(QWidget* parent) : QWidget(parent) {
    setObjectName("detailShell");
    auto* v = form::scrollPage(this);
    back_ = new QWidget;
    back_->setLayout(new QHBoxLayout);
    back_->layout()->setContentsMargins(0, 0, 0, 0);
    back_->hide();
    v->addWidget(back_);
    auto* top = new QWidget;
    auto* flow = new FlowLayout(top, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QWidget;
    auto* tv = new QVBoxLayout(titles);
    tv->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout;
    title_ = form::heading({});
    title_->setTextFormat(Qt::PlainText);
    badge_ = form::text({}, "badge");
    badge_->setTextFormat(Qt::PlainText);
    badge_->hide();
    titleRow->addWidget(title_);
    titleRow->addWidget(badge_, 0, Qt::AlignVCenter);
    titleRow->addStretch();
    subtitle_ = form::line({});
    subtitle_->setTextFormat(Qt::PlainText);
    tv->addLayout(titleRow);
    tv->addWidget(subtitle_);
    titles->setMinimumWidth(260);
    flow->addWidget(titles);
    actions_ = new QWidget;
    actions_->setObjectName("detailActions");
    // The actions stay on one line; on a narrow window the line goes under the title.
    auto* al = new QHBoxLayout(actions_);
    al->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(actions_);
    v->addWidget(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    state_ = new StateView;
    connect(state_, &StateView::retryRequested, this, &DetailShell::retryRequested);
    content_ = new QWidget;
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(16);
    tabsCard_ = form::card();
    auto* cv = new QVBoxLayout(tabsCard_);
    cv->setContentsMargins(20, 16, 20, 16);
    tabsTitle_ = form::text({}, "cardTitle");
    tabsTitle_->hide();
    cv->addWidget(tabsTitle_);
    tabs_ = new QTabWidget;
    tabs_->setDocumentMode(true);
    tabs_->setUsesScrollButtons(true); // narrow windows scroll the tab bar instead of widening the page
    cv->addWidget(tabs_);
    tabsCard_->hide(); // until a tab is added
    contentLayout_->addWidget(tabsCard_);
    // One of the two is shown; a hidden one takes no room, so the state sits under the title.
    v->addWidget(state_);
    v->addWidget(content_);
    footers_ = new QVBoxLayout;
    footers_->setSpacing(16);
    v->addLayout(footers_);
    v->addStretch(1);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        auto* tab = qobject_cast<DetailTab*>(tabs_->widget(index));
        if (tab && !tab->isLoaded() && contentShown()) tab->reload();
    });
    showLoading();
}

void DetailShell::setTitle(const QString& title, const QString& subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void DetailShell::setBadge(const QString& text, const QString& tone) {
    badge_->setText(text);
    badge_->setProperty("tone", tone);
    badge_->style()->unpolish(badge_);
    badge_->style()->polish(badge_);
    badge_->setVisible(!text.isEmpty());
}

QPushButton* DetailShell::addBackLink(const QString& text) {
    auto* b = form::link(text);
    b->setObjectName("backLink");
    static_cast<QHBoxLayout*>(back_->layout())->addWidget(b, 0, Qt::AlignLeft);
    back_->show();
    return b;
}

QPushButton* DetailShell::addAction(const QString& text, const QString& kind) {
    auto* b = kind == "primary" || kind == "danger" ? form::primary(text) : new QPushButton(text);
    if (kind == "danger") b->setProperty("kind", "danger");
    b->setMinimumHeight(40);
    actions_->layout()->addWidget(b);
    return b;
}

void DetailShell::addActionWidget(QWidget* widget) {
    actions_->layout()->addWidget(widget);
}

void DetailShell::setTabsTitle(const QString& title) {
    tabsTitle_->setText(title);
    tabsTitle_->setVisible(!title.isEmpty());
}

void DetailShell::addTab(const QString& title, DetailTab* tab) {
    tabs_->addTab(tab, title);
    tabsCard_->show();
}

void DetailShell::addSummary(QWidget* widget) {
    contentLayout_->insertWidget(contentLayout_->indexOf(tabsCard_), widget);
}

void DetailShell::addSection(QWidget* widget, int stretch) {
    contentLayout_->addWidget(widget, stretch);
}

void DetailShell::addFooter(QWidget* widget) {
    footers_->addWidget(widget);
}

void DetailShell::showState(bool content) {
    contentShown_ = content;
    state_->setVisible(!content);
    content_->setVisible(content);
}

void DetailShell::showLoading(const QString& text) {
    state_->showLoading(text);
    showState(false);
}

void DetailShell::showError(const QString& message) {
    state_->showError(message);
    showState(false);
}

void DetailShell::showEmpty(const QString& title, const QString& text) {
    state_->showEmpty(title, text);
    showState(false);
}

void DetailShell::showContent() {
    showState(true);
    if (auto* tab = qobject_cast<DetailTab*>(tabs_->currentWidget()); tab && !tab->isLoaded()) tab->reload();
}

void DetailShell::reloadTabs() {
    for (int i = 0; i < tabs_->count(); ++i)
        if (auto* tab = qobject_cast<DetailTab*>(tabs_->widget(i))) tab->loaded_ = false;
    if (auto* tab = qobject_cast<DetailTab*>(tabs_->currentWidget())) tab->reload();
}
