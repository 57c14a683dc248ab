#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class EmployeePayslipList;
class QLabel;

// "/payroll/employee/:employeeId/payslips": the employee's payslip list on a page, with "Back"
// and the breadcrumb "Employee / Payslips • {name}" once the employee has loaded.
class EmployeePayslipsScreen : public Screen {
    Q_OBJECT
public:
    explicit EmployeePayslipsScreen(const ScreenArgs& args);
    EmployeePayslipList* payslips() const { return list_; }
    QLabel* breadcrumb() const { return crumb_; }

private:
    AppContext& app_;
    EmployeePayslipList* list_;
    QLabel* crumb_;
};
