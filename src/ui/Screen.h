#pragma once
#include <QWidget>

// A screen built for one location and destroyed when it is left. It says when
// it has loaded what it shows (screenshots and tests wait for that).
class Screen : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool isReady() const { return ready_; }

signals:
    void ready();

protected:
    void markReady() {
        if (ready_) return;
        ready_ = true;
        emit ready();
    }

private:
    bool ready_ = false;
};
