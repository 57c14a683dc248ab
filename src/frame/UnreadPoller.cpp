#include "UnreadPoller.h"

#include "TimeScale.h"
#include "nav/Router.h"
#include "service/NotificationOperations.h"
#include "service/TaskOperations.h"
#include "session/AuthSession.h"

#include <QTimer>
#include <memory>

UnreadPoller::UnreadPoller(AppContext& app, QObject* parent)
    : QObject(parent), app_(app), timer_(new QTimer(this)) {
    timer_->setInterval(timing::scaled(kEveryMs));
    connect(timer_, &QTimer::timeout, this, &UnreadPoller::poll);
    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        poll();
        timer_->start(); // the 60 seconds count from the new portfolio's first ask
    });
    connect(app_.router, &Router::locationChanged, this, &UnreadPoller::poll);
    timer_->start();
    QTimer::singleShot(0, this, &UnreadPoller::poll);
}

void UnreadPoller::poll() {
    const qint64 pid = app_.session->isAuthenticated() ? app_.session->portfolioId() : 0;
    const int asked = ++asked_;
    if (pid <= 0) {
        emit counted(0);
        return;
    }
    // Both counts or none: a failure of either leaves the bell as it was.
    struct Counts {
        int tasks = -1, business = -1;
    };
    auto counts = std::make_shared<Counts>();
    const auto settle = [this, asked, counts] {
        if (asked != asked_ || counts->tasks < 0 || counts->business < 0) return;
        emit counted(counts->tasks + counts->business);
    };
    task_ops::listTaskNotifications(*app_.service, pid, 1, 1, false, this, [counts, settle](const Reply& r) {
        if (!r) return;
        counts->tasks = int(r.payload.value("unread_count").toInteger());
        settle();
    });
    notification_ops::getUnreadNotificationCount(*app_.service, pid, this, [counts, settle](const Reply& r) {
        if (!r) return;
        counts->business = int(r.payload.value("unread_count").toInteger());
        settle();
    });
}
