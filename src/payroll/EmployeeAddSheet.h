#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

class EmployeeAddForm;
class QPushButton;

// "Add New Employee": the add form in two steps, Personal then Employment. Closed while not
// saving, it starts again empty on step 1.
class EmployeeAddSheet : public DialogFrame {
    Q_OBJECT
public:
    EmployeeAddSheet(AppContext& app, QWidget* parent = nullptr);
    EmployeeAddForm* form() const { return form_; }
    void next();
    void back();
    void save();
    bool isSaving() const { return saving_; }

signals:
    void created(const QJsonObject& employee);
    void succeeded(const QString& text);

protected:
    void done(int result) override;

private:
    void showStep();
    AppContext& app_;
    EmployeeAddForm* form_;
    QPushButton *back_, *cancel_, *next_, *save_;
    bool saving_ = false;
};
