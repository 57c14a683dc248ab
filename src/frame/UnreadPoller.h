#pragma once
#include "nav/AppContext.h"

#include <QObject>

class QTimer;

// The bell's count: the member's unread task notifications and business notifications, asked at
// once, every 60 seconds, when the portfolio changes and when another screen opens. Without a
// portfolio it is 0; a failed ask changes nothing; an answer for an earlier portfolio is dropped.
class UnreadPoller : public QObject {
    Q_OBJECT
public:
    static constexpr int kEveryMs = 60000;
    UnreadPoller(AppContext& app, QObject* parent);
    void poll();

signals:
    void counted(int unread);

private:
    AppContext& app_;
    QTimer* timer_;
    int asked_ = 0;
};
