#pragma once
#include <QWidget>

struct AppContext;
class QLabel;
class RecordListView;

// An employee's payslips, newest first: the employee detail's Payslips tab and the page at
// "/payroll/employee/:employeeId/payslips". Each row's PDF saved, opened or sent.
class EmployeePayslipList : public QWidget {
    Q_OBJECT
public:
    EmployeePayslipList(AppContext& app, const QString& employeeKey, QWidget* parent = nullptr);
    RecordListView* list() const { return list_; }

signals:
    void loaded();

private:
    AppContext& app_;
    QString key_;
    RecordListView* list_;
    QLabel* pageLine_;
};
