#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>
#include <functional>

class DateRangePicker;
class QLabel;
class QStackedWidget;
class QTableWidget;
class StateView;
class StatusBanners;

// "/payroll/leave/calendar": who is away when. A row per employee with leave in the range and a
// column per day, approved leave filled, pending leave marked, weekends and public holidays shaded;
// the holidays listed under it; "Export iCalendar" saves the approved leave for a calendar.
class LeaveCalendarScreen : public Screen {
    Q_OBJECT
public:
    explicit LeaveCalendarScreen(const ScreenArgs& args);
    DateRangePicker* range() const { return range_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* holidays() const { return holidays_; }
    StateView* state() const { return state_; }
    void load();
    // The approved leave of the range as iCalendar bytes, to `save` (a file chooser unless given).
    void exportCalendar(const std::function<void(const QByteArray&)>& save = {});

private:
    void show(const QJsonObject& payload);

    AppContext& app_;
    StatusBanners* banners_;
    DateRangePicker* range_;
    StateView* state_;
    QStackedWidget* stack_;
    QTableWidget* grid_;
    QLabel* holidays_;
    int loads_ = 0;
};
