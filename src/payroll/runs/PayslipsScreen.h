#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class DateRangePicker;
class EmployeePicker;
class QLabel;
class QLineEdit;
class RecordListView;

// "/payroll/payslips": the payslips of the employee chosen above (from ?employee=, ?employee_id=
// or ?employeeNumber=), filtered by payment date and a search over the loaded rows; nothing is
// loaded until an employee is chosen.
class PayslipsScreen : public Screen {
    Q_OBJECT
public:
    explicit PayslipsScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    QLabel* hint() const { return hint_; }
    QLabel* subtitle() const { return subtitle_; }

private:
    void updateLines();
    AppContext& app_;
    QString key_;
    EmployeePicker* picker_;
    QLineEdit* search_;
    DateRangePicker* range_;
    RecordListView* list_;
    QLabel *subtitle_, *pageLine_, *showing_, *count_, *hint_;
};
