#pragma once
#include "PlannerGrid.h"
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QDate>
#include <QJsonArray>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class StateView;
class StatusBanners;

// "/calendar", "My Planner": the signed-in user's week or month with the side panel of the
// selected day and the next events; create, edit, move by dragging, delete, copy, the Google
// Calendar and Outlook links, the .ics export and the private feed address. The view and the
// time filter are kept in the local store.
class PlannerScreen : public Screen {
    Q_OBJECT
public:
    explicit PlannerScreen(const ScreenArgs& args);
    PlannerGrid* grid() const { return grid_; }
    const QJsonArray& events() const { return events_; }
    QString title() const;
    QString view() const { return view_; }
    void setView(const QString& view); // "week" or "month"
    void setAllTimes(bool all);
    void step(int direction); // previous (-1) or next (1) week or month
    void goToday();
    void selectDay(const QDate& day);
    QWidget* sidePanel() const { return side_; }
    void openCreate(const QDateTime& start);
    void openEvent(const QJsonObject& event);
    void moveEvent(const QJsonObject& event, const QDate& to);
    void act(PlannerGrid::Action action, const QJsonObject& event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void show();
    void showSide();
    void askDelete(const QJsonObject& event, bool oneDate);
    void exportRange();
    void openFeed();
    QPair<QDate, QDate> range() const;

    AppContext& app_;
    QString view_, timeFilter_;
    QDate anchor_, selected_;
    QJsonArray events_;
    StatusBanners* banners_;
    QLabel* title_;
    QPushButton *filter_, *weekButton_, *monthButton_;
    QStackedWidget* body_;
    StateView* state_;
    PlannerGrid* grid_;
    QWidget* side_;
    class QBoxLayout* split_;
    QVBoxLayout *sideLayout_, *sideBox_ = nullptr;
    QWidget* sideContent_ = nullptr;
    int loads_ = 0;
};
