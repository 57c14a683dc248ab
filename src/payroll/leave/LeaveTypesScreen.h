#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QLabel;
class RecordListView;
class StatusBanners;
class StepFormDialog;

// "/payroll/leave/types": the portfolio's leave types with their days a year, carry-over limit,
// paid or unpaid and active; added and changed in a sheet, deleted after a question; "Accrue" runs
// the accrual.
class LeaveTypesScreen : public Screen {
    Q_OBJECT
public:
    explicit LeaveTypesScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    StepFormDialog* openSheet(const QJsonObject& type = {});
    void accrue();
    void remove(const QJsonObject& type);

private:
    AppContext& app_;
    StatusBanners* banners_;
    RecordListView* list_;
    QLabel* showing_;
};
