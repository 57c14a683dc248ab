#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"

#include <QJsonObject>

class EmployeePayslipList;
class QVBoxLayout;

// The employee detail's tabs that show the loaded record: Overview and Records. Each reads the
// screen's employee on every load().
class EmployeeOverviewTab : public DetailTab {
    Q_OBJECT
public:
    explicit EmployeeOverviewTab(const QJsonObject& employee, QWidget* parent = nullptr);
    void load() override;

private:
    const QJsonObject& employee_;
    QVBoxLayout* layout_;
};

// "All Employee Data": every non-empty value in its group, then the same as cards.
class EmployeeRecordsTab : public DetailTab {
    Q_OBJECT
public:
    explicit EmployeeRecordsTab(const QJsonObject& employee, QWidget* parent = nullptr);
    void load() override;
    // The groups shown, each "Group: Label=value; …", for tests.
    QStringList groups() const { return shown_; }

private:
    const QJsonObject& employee_;
    QVBoxLayout* layout_;
    QStringList shown_;
};

// A tab whose records another part of payroll keeps (payslips, overtime, leave…): what it will
// hold and where to find it meanwhile.
class EmployeeLinkedTab : public DetailTab {
    Q_OBJECT
public:
    EmployeeLinkedTab(AppContext& app, const QString& text, const QString& linkText, const QString& path,
                      QWidget* parent = nullptr);
    void load() override {}
};

// "Payslips": the employee's payslips as the payroll runs keep them, loaded when first opened.
class EmployeePayslipsTab : public DetailTab {
    Q_OBJECT
public:
    EmployeePayslipsTab(AppContext& app, const QString& employeeKey, QWidget* parent = nullptr);
    void load() override;
    EmployeePayslipList* payslips() const { return list_; }

private:
    AppContext& app_;
    QString key_;
    EmployeePayslipList* list_ = nullptr;
};
