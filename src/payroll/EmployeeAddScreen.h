/*
 * Declares the page that holds the add form, its banners and the save button.
 */
#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class EmployeeAddForm;
class QPushButton;
class StatusBanners;

// "/payroll/employees/add": the add form on one page.
class EmployeeAddScreen : public Screen {
    Q_OBJECT
public:
    explicit EmployeeAddScreen(const ScreenArgs& args);
    EmployeeAddForm* form() const { return form_; }
    StatusBanners* banners() const { return banners_; }
    void save();

private:
    AppContext& app_;
    EmployeeAddForm* form_;
    StatusBanners* banners_;
    QPushButton* save_;
    // True from sending the request to its reply; save() returns at once meanwhile.
    bool saving_ = false;
};
