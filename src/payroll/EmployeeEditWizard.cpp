#include "EmployeeEditWizard.h"

#include "EmployeeProfileSections.h"
#include "EmployeeRules.h"
#include "Money.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
using Kind = FieldSpec::Kind;
QList<FormStep> steps(const QJsonObject& employee) {
    QList<QPair<QString, QString>> departments = {{"IT", "IT"},
                                                  {"Design", "Design"},
                                                  {"Marketing", "Marketing"},
                                                  {"Sales", "Sales"},
                                                  {"Finance", "Finance"},
                                                  {"HR", "Human Resources"},
                                                  {"Operations", "Operations"},
                                                  {"Customer Service", "Customer Service"},
                                                  {"Other", "Other"}};
    // A department from the payroll structure stays choosable.
    const QString current = employee.value("department").toString();
    bool listed = current.isEmpty();
    for (const auto& d : departments)
        listed = listed || d.first == current;
    if (!listed) departments.prepend({current, current});
    return {
        {"Personal Information",
         {FieldSpec::of("first_name", "First Name", Kind::Text, true),
          FieldSpec::of("last_name", "Last Name", Kind::Text, true),
          FieldSpec::of("email", "Email Address", Kind::Email, true).hint("thandi@example.co.za"),
          FieldSpec::of("phone", "Phone Number", Kind::Phone, true).hint("+27123456789"),
          FieldSpec::of("employee_id", "Employee ID").hint("Internal employee code"),
          FieldSpec::of("address", "Address")},
         "Personal Information",
         {}},
        {"Position Information",
         {FieldSpec::of("position", "Position/Job Title", Kind::Text, true)
              .hint("e.g., Senior Developer, Manager, Designer"),
          FieldSpec::of("department", "Department", Kind::Choice, true)
              .options(departments)
              .hint("Select department"),
          FieldSpec::of("employment_type", "Employment Type", Kind::Choice, true)
              .options(employee_rules::employmentTypes(false)),
          FieldSpec::of("cost_center", "Cost Center").hint("e.g., FIN-OPS"),
          FieldSpec::of("business_unit", "Business Unit").hint("e.g., Finance")},
         "Position Information",
         {}},
        {"Employment Details",
         {FieldSpec::of("hire_date", "Start Date", Kind::Date, true),
          FieldSpec::of("salary", "Salary", Kind::Money, true).hint("75000"),
          FieldSpec::of("status", "Status", Kind::Choice).options(employee_rules::statuses(true)),
          FieldSpec::of("pay_frequency", "Pay Frequency", Kind::Choice)
              .options(employee_rules::vocabulary("pay_frequency")),
          FieldSpec::of("id_number", "ID Number").hint("National ID or passport number")},
         "Employment Details",
         {}},
        {"Profile Details", {}, "Profile Details", {}},
    };
}
} // namespace

EmployeeEditWizard::EmployeeEditWizard(AppContext& app, const QJsonObject& employee, QWidget* parent)
    : StepFormDialog("Edit Employee", steps(employee), parent), app_(app), employee_(employee) {
    setObjectName("employeeEditWizard");
    setSubtitle(employee_rules::fullName(employee));
    setSubmitText("Update Employee");
    profile_ = new EmployeeProfileSections(true);
    addToStep(4, profile_);
    addToStep(4, form::text("Employee Summary", "cardTitle"));
    summary_ = form::text({}, "muted");
    summary_->setObjectName("employeeSummary");
    addToStep(4, summary_);
    const QJsonObject values = employee_rules::formValues(employee);
    setValues(values);
    profile_->setValues(values);
    refreshSummary();
    for (const char* f : {"first_name", "last_name", "email", "position", "hire_date", "salary"})
        if (auto* edit = qobject_cast<QLineEdit*>(editor(f)))
            connect(edit, &QLineEdit::textChanged, this, &EmployeeEditWizard::refreshSummary);
    if (auto* box = qobject_cast<QComboBox*>(editor("department")))
        connect(box, &QComboBox::currentIndexChanged, this, &EmployeeEditWizard::refreshSummary);
    connect(this, &StepFormDialog::submitted, this, &EmployeeEditWizard::save);
}

QString EmployeeEditWizard::summary() const {
    return summary_->text();
}

void EmployeeEditWizard::refreshSummary() {
    const QJsonObject v = values();
    summary_->setText(
        QStringLiteral("Name: %1 %2\nEmail: %3\nPosition: %4\nDepartment: %5\nStart Date: %6\nSalary: %7")
            .arg(v.value("first_name").toString(), v.value("last_name").toString(),
                 v.value("email").toString(), v.value("position").toString(),
                 v.value("department").toString(), v.value("hire_date").toString(),
                 Money::fromJsonOrZero(v.value("salary")).display()));
}

void EmployeeEditWizard::save(const QJsonObject& typed) {
    QJsonObject values = employee_rules::formValues(employee_);
    const QJsonObject profile = profile_->values();
    for (auto it = profile.begin(); it != profile.end(); ++it)
        values.insert(it.key(), it.value());
    for (auto it = typed.begin(); it != typed.end(); ++it)
        values.insert(it.key(), it.value());
    if (values.value("contract_start_date").toString().isEmpty())
        values.insert("contract_start_date", values.value("hire_date"));
    setBusy(true, "Updating...");
    const QString id = QString::number(employee_.value("id").toInteger());
    employee_ops::updateEmployee(*app_.service, app_.session->portfolioId(), id, employee_rules::body(values),
                                 this, [this](const Reply& r) {
                                     setBusy(false);
                                     if (!r) {
                                         if (r.raw.value("errors").isObject())
                                             setFieldErrors(r.raw.value("errors").toObject());
                                         return setError("Failed to update employee. Please try again.");
                                     }
                                     emit updated(r.payload.value("employee").toObject());
                                     accept();
                                 });
}
