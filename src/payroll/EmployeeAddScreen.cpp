/*
 * Shows the add form as a full page and creates the employee from it. Messages from the form and
 * from saving go to the same banners. save() checks the values, sends the body and, on success,
 * moves on to the employee list after a short wait. The structure choices are loaded at the start
 * and again when the session's portfolio changes.
 */
#include "EmployeeAddScreen.h"

#include "EmployeeAddForm.h"
#include "EmployeeRules.h"
#include "EmployeeStructureFields.h"
#include "TimeScale.h"
#include "nav/Router.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

// The form's signals are connected before the first load(), so a failure reported during it
// reaches the banners.
EmployeeAddScreen::EmployeeAddScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("employeeAddScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Add Employee"));
    titles->addWidget(form::line("Create a new employee record"));
    top->addLayout(titles, 1);
    auto* cancel = new QPushButton("Cancel");
    save_ = form::primary("Save Employee");
    save_->setObjectName("saveEmployee");
    top->addWidget(cancel, 0, Qt::AlignTop);
    top->addWidget(save_, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    form_ = new EmployeeAddForm(app_, EmployeeAddForm::Page);
    v->addWidget(form_);
    v->addStretch();
    connect(cancel, &QPushButton::clicked, this, [this] { app_.router->back(); });
    connect(save_, &QPushButton::clicked, this, &EmployeeAddScreen::save);
    connect(form_, &EmployeeAddForm::failed, banners_, &StatusBanners::setError);
    connect(form_, &EmployeeAddForm::succeeded, banners_, &StatusBanners::setSuccess);
    connect(form_->structure(), &EmployeeStructureFields::departmentText, this, [this] { markReady(); });
    connect(app_.session, &AuthSession::portfolioChanged, form_->structure(), &EmployeeStructureFields::load);
    form_->structure()->load();
    // Runs once control is back in the event loop, after the constructor has finished, and does
    // not wait for the structure to load.
    QTimer::singleShot(0, this, [this] { markReady(); });
}

// Ignores calls while a request is running, since it can be called without the button. The first
// problem found goes to the banner and nothing is sent.
void EmployeeAddScreen::save() {
    if (saving_) return;
    const QString problem = employee_rules::addProblem(form_->values(), false);
    if (!problem.isEmpty()) return banners_->setError(problem);
    saving_ = true;
    save_->setText("Saving…");
    save_->setEnabled(false);
    employee_ops::createEmployee(
        *app_.service, app_.session->portfolioId(), form_->body(), this, [this](const Reply& r) {
            // The button comes back on either result, so a refused save can be corrected and sent
            // again.
            saving_ = false;
            save_->setText("Save Employee");
            save_->setEnabled(true);
            if (!r) return banners_->setError(EmployeeAddForm::refusal(r));
            banners_->setSuccess("Employee created successfully");
            // Leaves the success text on show for a moment before the page changes. The timer is
            // tied to this screen, so it does nothing if the screen is gone by then.
            QTimer::singleShot(timing::scaled(1000), this,
                               [this] { app_.router->navigate("/payroll/employees"); });
        });
}
