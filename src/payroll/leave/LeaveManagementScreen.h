#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"
#include "ui/Screen.h"

#include <QJsonArray>

class DateRangePicker;
class EmployeePicker;
class LeaveRequestDialog;
class QLabel;
class QPushButton;
class QWidget;
class RecordListView;
class StatusBanners;

// "/payroll/leave-management": one employee's balances (chosen with the picker and kept in the
// query key `employee`) and the requests of every active employee in a range, decided from the
// row's menu; "New Request" for the chosen employee.
class LeaveManagementScreen : public Screen {
    Q_OBJECT
public:
    explicit LeaveManagementScreen(const ScreenArgs& args);

    RecordListView* requests() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    EmployeePicker* picker() const { return picker_; }
    DateRangePicker* range() const { return range_; }
    QPushButton* newRequestButton() const { return newRequest_; }
    QWidget* balances() const { return balances_; }
    QLabel* countLine() const { return count_; }
    QString employee() const { return employee_; }
    void chooseEmployee(const QString& key);
    LeaveRequestDialog* openNewRequest();
    // "Approve", "Reject" or "Cancel".
    void decide(const QJsonObject& request, const QString& action);
    void reload();

private:
    qint64 pid() const;
    void gather(ReplyCallback done);
    void loadBalances();
    void showBalances(const Reply& r);

    AppContext& app_;
    QString employee_;
    StatusBanners* banners_;
    EmployeePicker* picker_;
    QLabel *chosenLine_, *count_, *note_;
    QPushButton *openTab_, *newRequest_;
    QWidget* balances_;
    DateRangePicker* range_;
    RecordListView* list_;
    QJsonArray types_;
    int loads_ = 0, balanceLoads_ = 0;
};
