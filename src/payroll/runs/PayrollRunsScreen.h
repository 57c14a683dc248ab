#pragma once
#include "ProcessingChecklist.h"
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>

class DateRangePicker;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class RecordListView;
class StatusBanners;

// "/payroll/runs" ("Wages & Salaries Processing"): the portfolio's payroll runs, twenty a page
// with the status filter on the service and the date range on the loaded page; each run's
// actions by its status (from the row's menu); the processing checklist before "Process" and
// the summary after it; the create sheet.
class PayrollRunsScreen : public Screen {
    Q_OBJECT
public:
    explicit PayrollRunsScreen(const ScreenArgs& args);

    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    QComboBox* statusFilter() const { return status_; }
    DateRangePicker* range() const { return range_; }
    QLabel* pageLine() const { return pageLine_; }
    QLabel* showingLine() const { return showing_; }
    // A row's action by its label ("Process", "Approve", "Mark Paid", "Cancel", "Reopen", …).
    void runAction(const QString& action, const QJsonObject& run);
    QMenu* actionMenu(const QJsonObject& run);
    class CreateRunSheet* openCreateSheet();
    ProcessingChecklist* checklist() const { return checklist_; }
    bool isBusy(qint64 runId) const { return busy_.value(runId); }

private:
    qint64 pid() const;
    void process(const QJsonObject& run, const QJsonObject& options);
    void move(const QJsonObject& run, const QString& action);
    void updateLines();

    AppContext& app_;
    StatusBanners* banners_;
    RecordListView* list_;
    QComboBox* status_;
    DateRangePicker* range_;
    QLabel *pageLine_, *showing_, *count_;
    QWidget *guide_, *howTo_;
    QLabel *guideHeading_, *guideText_;
    QPushButton* guideAction_;
    QPointer<ProcessingChecklist> checklist_;
    QHash<qint64, bool> busy_;
};
