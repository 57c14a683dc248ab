#pragma once
#include "TaskRules.h"
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

class Board;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class RecordListView;
class StatusBanners;
class TaskCreateDialog;
class TaskInviteDialog;
class TaskWorkspaceDialog;
class TimeTracker;

// "/tasks": the portfolio's tasks as a list, a five-column board or a due-date calendar, with the
// filters, creating tasks and subtasks, changes in place and the time tracker. It reloads silently
// every 30 seconds while the window is shown, keeping the card or row the user is on.
class TasksScreen : public Screen {
    Q_OBJECT
public:
    explicit TasksScreen(const ScreenArgs& args);
    ~TasksScreen() override;
    Board* board() const { return board_; }
    RecordListView* list() const { return list_; }
    TimeTracker* tracker() const { return tracker_; }
    StatusBanners* banners() const { return banners_; }
    QString view() const { return view_; }
    void setView(const QString& view);
    QString headerText() const;
    QString summaryText() const;
    const QJsonArray& tasks() const { return tasks_; }
    QJsonArray visibleRows() const;
    QJsonObject taskById(qint64 id) const;
    TaskCreateDialog* openCreate(const QString& status = {}, const QJsonObject& parent = {});
    TaskWorkspaceDialog* openWorkspace(const QJsonObject& task);
    TaskInviteDialog* openInvite();
    // A menu action: the status with the progress it brings.
    void changeStatus(const QJsonObject& task, const QString& screenStatus);
    void changePriority(const QJsonObject& task, const QString& priority);
    void askDelete(const QJsonObject& task);
    // Loads every page again; `silent` keeps what is shown until the answer is in.
    void reload(bool silent = true);
    int loads() const { return loads_; }
    QString calendarText() const;
    // The project selector's entries as shown, and the status its chips choose ("" for all).
    QStringList projectEntries() const;
    QLineEdit* projectSearch() const { return projectSearch_; }
    void setProjectStatus(const QString& status);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readPrefs();
    void writePrefs() const;
    void loadPage(int page, QJsonArray gathered, int generation, bool silent);
    void loadPickers();
    void show();
    void showCalendar();
    void fillProjects();
    void rowMenu(const QJsonObject& task);
    void setAssignees(const QJsonObject& task, const QList<qint64>& users);
    void askDueDate(const QJsonObject& task);
    void updateLocal(qint64 id, const QJsonObject& changes);
    task_rules::Filter filter() const;
    QWidget* buildFilters();

    AppContext& app_;
    QJsonArray tasks_, projects_, people_;
    QString view_ = "list";
    bool loading_ = false, pending_ = false;
    int generation_ = 0, loads_ = 0, movesInFlight_ = 0;
    QLabel *title_, *summary_, *calendarTitle_;
    QComboBox *project_, *status_, *priority_;
    QLineEdit *search_, *projectSearch_;
    QList<QPushButton*> projectChips_;
    QString projectStatus_ = "active";
    QCheckBox *subtasks_, *mine_;
    QPushButton *listButton_, *boardButton_, *calendarButton_, *editProject_;
    QStackedWidget* views_;
    RecordListView* list_;
    Board* board_;
    QCalendarWidget* calendar_;
    QVBoxLayout* dayList_;
    StatusBanners* banners_;
    TimeTracker* tracker_;
    QTimer* refresh_;
    QString projectChoice_;
};
