/*
 * Runs the add form as a two-step dialog and creates the employee from it. next() checks the first
 * step before moving on, and save() checks everything before sending. showStep() derives the
 * subtitle and buttons from the form's step and saving_, so it follows each change to either.
 * Closing goes through done(), which refuses while a save is running and otherwise clears the form
 * for the next use.
 */
#include "EmployeeAddSheet.h"

#include "EmployeeAddForm.h"
#include "EmployeeRules.h"
#include "EmployeeStructureFields.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"

#include <QPushButton>
#include <QVBoxLayout>

EmployeeAddSheet::EmployeeAddSheet(AppContext& app, QWidget* parent)
    : DialogFrame("Add New Employee", parent), app_(app) {
    setObjectName("employeeAddSheet");
    form_ = new EmployeeAddForm(app_, EmployeeAddForm::Sheet);
    body()->addWidget(form_);
    back_ = addButton("Back");
    cancel_ = addButton("Cancel");
    next_ = addButton("Next", "primary");
    save_ = addButton("Save Employee", "primary");
    save_->setObjectName("saveEmployee");
    connect(back_, &QPushButton::clicked, this, &EmployeeAddSheet::back);
    connect(cancel_, &QPushButton::clicked, this, &EmployeeAddSheet::reject);
    connect(next_, &QPushButton::clicked, this, &EmployeeAddSheet::next);
    connect(save_, &QPushButton::clicked, this, &EmployeeAddSheet::save);
    connect(form_, &EmployeeAddForm::failed, this, &EmployeeAddSheet::setError);
    connect(form_, &EmployeeAddForm::succeeded, this, &EmployeeAddSheet::succeeded);
    // A pick settles what the last check said was missing.
    for (auto signal : {&EmployeeStructureFields::departmentText, &EmployeeStructureFields::positionText})
        connect(form_->structure(), signal, this, [this] { setError({}); });
    resize(720, 640);
    showStep();
    // Called after the signals are connected, so an error during loading can show in the dialog.
    form_->structure()->load();
}

// Back and Save show on the second step, Next on the first; Cancel is left alone.
void EmployeeAddSheet::showStep() {
    const bool first = form_->step() == 1;
    setSubtitle(first ? "Personal details and payroll structure"
                      : "Employment dates, salary, and tax references");
    back_->setVisible(!first);
    next_->setVisible(first);
    save_->setVisible(!first);
    save_->setText(saving_ ? "Saving..." : "Save Employee");
    save_->setEnabled(!saving_);
}

// Passes true to the check, where save() passes false, and stays on this step if it finds a
// problem.
void EmployeeAddSheet::next() {
    const QString problem = employee_rules::addProblem(form_->values(), true);
    if (!problem.isEmpty()) return setError(problem);
    setError({});
    form_->setStep(2);
    showStep();
}

// Goes back without a check, and what was entered stays in the form.
void EmployeeAddSheet::back() {
    form_->setStep(1);
    showStep();
}

void EmployeeAddSheet::save() {
    const QString problem = employee_rules::addProblem(form_->values(), false);
    if (!problem.isEmpty()) return setError(problem);
    setError({});
    saving_ = true;
    // Disables the save button and changes its text while the request runs.
    showStep();
    employee_ops::createEmployee(*app_.service, app_.session->portfolioId(), form_->body(), this,
                                 [this](const Reply& r) {
                                     // Must be cleared before accept(), because done() returns
                                     // early while it is set and the dialog would stay open.
                                     saving_ = false;
                                     showStep();
                                     // A refusal leaves the dialog open with its entries, so they
                                     // can be corrected.
                                     if (!r) return setError(EmployeeAddForm::refusal(r));
                                     // Both signals go out before accept(), which resets the form.
                                     emit created(r.payload.value("employee").toObject());
                                     emit succeeded("Employee created successfully");
                                     accept();
                                 });
}

// QDialog sends both accept() and reject() through here, so Cancel and Escape also do nothing
// while a save is running. The buttons are updated after the reset, which puts the form back on
// step 1.
void EmployeeAddSheet::done(int result) {
    if (saving_) return;
    form_->reset();
    showStep();
    DialogFrame::done(result);
}
