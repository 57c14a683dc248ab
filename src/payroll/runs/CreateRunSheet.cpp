#include "CreateRunSheet.h"

#include "RunForm.h"
#include "nav/AppContext.h"
#include "service/PayrollRunOperations.h"
#include "service/Reply.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CreateRunSheet::CreateRunSheet(AppContext& app, QWidget* parent)
    : DialogFrame("Process Earnings + Payslips", parent), app_(app) {
    setObjectName("createRunSheet");
    setSubtitle("Set up a new payroll run for the selected period");
    body()->addWidget(form::text("Payroll Period Details", "cardTitle"));
    start = run_form::dateField("Pick a date", "payPeriodStart");
    end = run_form::dateField("Pick a date", "payPeriodEnd");
    payment = run_form::dateField("Pick a date", "paymentDate");
    form::addField(body(), "Pay Period Start *", start);
    form::addField(body(), "Pay Period End *", end);
    form::addField(body(), "Payment Date *", payment);
    notes = new QPlainTextEdit;
    notes->setObjectName("runNotes");
    notes->setPlaceholderText("Add any notes or comments about this payroll run...");
    notes->setMaximumHeight(90);
    form::addField(body(), "Notes (Optional)", notes);
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    submit = addButton("Process Earnings", "primary");
    submit->setObjectName("processEarnings");
    submit->setEnabled(false);
    auto ready = [this] {
        submit->setEnabled(run_form::chosen(start) && run_form::chosen(end) && run_form::chosen(payment));
    };
    for (QDateEdit* d : {start, end, payment})
        connect(d, &QDateEdit::dateChanged, this, ready);
    connect(submit, &QPushButton::clicked, this, &CreateRunSheet::save);
}

void CreateRunSheet::save() {
    const auto s = run_form::chosen(start), e = run_form::chosen(end), p = run_form::chosen(payment);
    if (!s || !e || !p) return setError("Please fill in all required date fields");
    submit->setEnabled(false);
    submit->setText("Creating...");
    payroll_run_ops::createPayrollRun(
        *app_.service, app_.session->portfolioId(),
        run_form::body(*s, *e, *p, notes->toPlainText(), app_.session->user().value("id").toInteger()), this,
        Reply::reader("Failed to create payroll run", [this](const Reply& r) {
            submit->setEnabled(true);
            submit->setText("Process Earnings");
            if (!r) return setError(r.error);
            emit created("Payroll run created successfully");
            accept();
        }));
}
