#include "ScreenHost.h"

#include "LoadingScreen.h"
#include "NotFoundScreen.h"
#include "RouteTable.h"
#include "nav/Router.h"
#include "session/AuthSession.h"
#include "ui/Screen.h"

#include <QStackedLayout>

ScreenHost::ScreenHost(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), stack_(new QStackedLayout(this)) {
    setObjectName("screenArea");
    setAttribute(Qt::WA_StyledBackground);
    connect(app_.router, &Router::locationChanged, this, &ScreenHost::showLocation);
    connect(app_.session, &AuthSession::restored, this, [this] {
        if (isShowingLoading()) showLocation(app_.router->current());
    });
    showLocation(app_.router->current());
}

bool ScreenHost::isShowingLoading() const {
    return loading_ && stack_->currentWidget() == loading_;
}

bool ScreenHost::isSettled() const {
    return screen_ && screen_->isReady() && stack_->currentWidget() == screen_;
}

void ScreenHost::showLocation(const Location& location) {
    const auto match = routes::match(location.path);
    if (match && match->entry->guarded) {
        if (app_.session->isLoading()) {
            if (screen_) screen_->deleteLater();
            // Made when first needed: a start without a stored session never shows it.
            if (!loading_) {
                loading_ = new LoadingScreen("Loading...");
                stack_->addWidget(loading_);
            }
            stack_->setCurrentWidget(loading_);
            return;
        }
        if (!app_.session->isAuthenticated()) {
            app_.router->replace("/login", {{"from", location.toString()}});
            return;
        }
    }
    Screen* next =
        match ? match->entry->factory(ScreenArgs{app_, location, match->params, match->entry->pattern})
              : new NotFoundScreen(location.path, *app_.router);
    if (screen_) {
        stack_->removeWidget(screen_);
        screen_->deleteLater();
    }
    screen_ = next;
    stack_->addWidget(next);
    stack_->setCurrentWidget(next);
    if (next->isReady())
        emit settled();
    else
        connect(next, &Screen::ready, this, [this, next] {
            if (screen_ == next) emit settled();
        });
}
