#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"

#include <QJsonArray>

class LeaveRequestDialog;
class QPushButton;
class RecordListView;
class StatusBanners;

// The employee's "Leave" tab: a card per leave type's balance, the employee's requests with
// "Approve", "Reject" and "Cancel", and "New Request".
class EmployeeLeaveTab : public DetailTab {
    Q_OBJECT
public:
    EmployeeLeaveTab(AppContext& app, QString employeeKey, StatusBanners* banners, QWidget* parent = nullptr);
    void load() override;
    RecordListView* requests() const { return list_; }
    QWidget* balances() const { return balances_; }
    LeaveRequestDialog* openNewRequest();
    void decide(const QJsonObject& request, const QString& action);

private:
    AppContext& app_;
    QString key_;
    StatusBanners* banners_;
    QWidget* balances_;
    RecordListView* list_;
    QJsonArray types_;
    int loads_ = 0;
};
