#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"

#include <QJsonObject>

class DateRangePicker;
class QCheckBox;
class QComboBox;
class QMenu;
class RecordListView;
class StatCard;
class StatusBanners;
class StepFormDialog;

// The employee's "Overtime" or "Commissions" tab (`kind` "overtime" or "commissions"): the entries of
// a period with their figures, logged and changed in a dialog, approved or set back to pending,
// deleted after a question. Entries a run holds show "Processed" and offer nothing.
class EmployeeVariablePayTab : public DetailTab {
    Q_OBJECT
public:
    EmployeeVariablePayTab(AppContext& app, QString kind, QString employeeKey, StatusBanners* banners,
                           QWidget* parent = nullptr);
    // The employee's monthly salary, for the overtime estimate.
    void setEmployee(const QJsonObject& employee) { employee_ = employee; }
    void load() override;
    RecordListView* list() const { return list_; }
    DateRangePicker* range() const { return range_; }
    StatCard* figure(int i) const { return figures_.value(i); }
    StepFormDialog* openEntry(const QJsonObject& entry = {});
    QMenu* actionMenu(const QJsonObject& entry);
    void toggleApproval(const QJsonObject& entry);
    void remove(const QJsonObject& entry);

private:
    qint64 pid() const;
    QUrlQuery query(bool withStatus) const;
    void showFigures(const QJsonObject& summary);

    AppContext& app_;
    QString kind_, key_;
    StatusBanners* banners_;
    QJsonObject employee_;
    DateRangePicker* range_;
    QComboBox* status_ = nullptr;
    QCheckBox* unpaidOnly_ = nullptr;
    QList<StatCard*> figures_;
    RecordListView* list_;
    QJsonObject summary_;
    int loads_ = 0;
    bool listLoaded_ = false;
};
