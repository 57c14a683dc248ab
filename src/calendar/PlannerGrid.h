#pragma once
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>

class QGridLayout;

// The planner's grids: the week (Sunday to Saturday, an "All day" row, then hour rows; a timed
// event sits in its start hour's row, one pixel lower per minute past the hour) or the month
// (blank cells before the 1st, each day with at most three events and "+n more"). Events are
// dragged onto another day's cell (the week's hour cells keep the event's time of day); a
// double click on a cell asks for a new event there; a click on an event opens it, and its
// menu offers the calendar links, copying and deleting.
class PlannerGrid : public QWidget {
    Q_OBJECT
public:
    enum class Action { Google, Outlook, Copy, Delete };
    explicit PlannerGrid(QWidget* parent = nullptr);
    void showWeek(const QDate& anyDay, const QJsonArray& events, bool allTimes, const QDate& selected);
    void showMonth(const QDate& anyDay, const QJsonArray& events, const QDate& selected);
    void showPlaceholders(bool week); // 7 weekday heads and 35 cells while loading
    // The cell of a day (and hour in the week; -1 for the all-day row or the month).
    QWidget* cell(const QDate& day, int hour = -1) const;
    // What a drop of an event on a day's cell does (tests drive drops this way).
    void dropOn(const QJsonObject& event, const QDate& day);
    QList<int> hours() const { return hours_; }

signals:
    void opened(const QJsonObject& event);
    void createAt(const QDateTime& start);
    void moved(const QJsonObject& event, const QDate& to);
    void daySelected(const QDate& day);
    void actionAsked(PlannerGrid::Action action, const QJsonObject& event);

private:
    friend class PlannerCell;
    friend class EventChip;
    void clear();
    QWidget* chip(const QJsonObject& event, bool compact);
    QGridLayout* grid_;
    QHash<QString, QWidget*> cells_; // "yyyy-MM-dd/hour"
    QHash<qint64, QJsonObject> byKey_;
    QList<int> hours_;
};
