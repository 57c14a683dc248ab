#pragma once
#include "nav/AppContext.h"
#include "ui/StepFormDialog.h"

#include <QJsonObject>

class EmployeeProfileSections;
class QLabel;

// "Edit Employee": four steps (personal, position, employment, profile with a summary),
// starting from the employee's stored values.
class EmployeeEditWizard : public StepFormDialog {
    Q_OBJECT
public:
    EmployeeEditWizard(AppContext& app, const QJsonObject& employee, QWidget* parent = nullptr);
    EmployeeProfileSections* profile() const { return profile_; }
    QString summary() const;

signals:
    void updated(const QJsonObject& employee);

private:
    void save(const QJsonObject& values);
    void refreshSummary();
    AppContext& app_;
    QJsonObject employee_;
    EmployeeProfileSections* profile_;
    QLabel* summary_;
};
