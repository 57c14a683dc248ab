#pragma once
#include "nav/AppContext.h"

#include <QPointer>
#include <QWidget>

#include "ui/Screen.h"
class LoadingScreen;
class QStackedLayout;

// Shows the screen for the router's location, through the guard where the
// route needs a signed-in user: "Loading..." while the session restores, then
// "/login" (remembering the attempted location as "from"), or the screen.
class ScreenHost : public QWidget {
    Q_OBJECT
public:
    ScreenHost(AppContext& app, QWidget* parent = nullptr);
    Screen* currentScreen() const { return screen_; }
    bool isShowingLoading() const;
    // True once the location's screen is drawn and has loaded what it shows.
    bool isSettled() const;

signals:
    void settled();

private:
    void showLocation(const Location& location);

    AppContext& app_;
    QStackedLayout* stack_;
    LoadingScreen* loading_ = nullptr;
    QPointer<Screen> screen_;
};
