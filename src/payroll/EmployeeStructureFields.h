#pragma once
#include "nav/AppContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class StepFormDialog;

// The department and job title of the add forms, picked from the payroll structure (active
// entries only) with "New" and "Clear" beside each. Picking a title brings its department and
// its recommended salary; picking a department drops a title of another one.
class EmployeeStructureFields : public QWidget {
    Q_OBJECT
public:
    // `onPage` words the inline dialogs for the add page rather than the sheet.
    EmployeeStructureFields(AppContext& app, bool onPage, QWidget* parent = nullptr);
    void load();
    bool isLoading() const { return loading_ != 0; }
    qint64 departmentId() const { return departmentId_; }
    qint64 jobTitleId() const { return titleId_; }
    void chooseDepartment(qint64 id);
    void chooseTitle(qint64 id);
    void clearDepartment();
    void clearTitle();
    void reset();
    // The inline dialogs, opened as "New" opens them.
    StepFormDialog* openNewDepartment();
    StepFormDialog* openNewTitle();
    QComboBox* departmentBox() const { return departments_; }
    QComboBox* titleBox() const { return titles_; }
    QString departmentNote() const;
    QString titleNote() const;

signals:
    // The form's department and position texts follow the picks.
    void departmentText(const QString& name);
    void positionText(const QString& title);
    // A title's recommended salary, for a salary left blank or 0.
    void recommendedSalary(const QJsonValue& amount);
    void failed(const QString& error);
    void succeeded(const QString& text);

private:
    void fill();
    QJsonObject department(qint64 id) const;
    QJsonObject title(qint64 id) const;
    void afterLoad(std::function<void()> then);

    AppContext& app_;
    bool onPage_;
    QJsonArray departmentList_, titleList_;
    qint64 departmentId_ = 0, titleId_ = 0;
    int loading_ = 0;
    bool filling_ = false;
    std::function<void()> then_;
    QComboBox *departments_, *titles_;
    QLabel *departmentNote_, *titleNote_, *loadingNote_;
};
