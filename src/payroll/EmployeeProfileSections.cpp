#include "EmployeeProfileSections.h"

#include "EmployeeRules.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using Kind = FieldSpec::Kind;
FieldSpec f(const char* key, const char* label, Kind kind = Kind::Text) {
    return FieldSpec::of(key, label, kind);
}
FieldSpec choice(const char* key, const char* label) {
    return FieldSpec::of(key, label, Kind::Choice).options(employee_rules::vocabulary(key));
}

struct Section {
    QString title;
    QList<FieldSpec> fields;
};

const QList<Section>& sections() {
    static const QList<Section> all = {
        {"Compliance & Employment Terms",
         {f("tax_number", "Tax Number"), f("paye_number", "PAYE Number"), f("uif_number", "UIF Number"),
          choice("uif_status", "UIF Status"),
          FieldSpec::of("employment_type", "Employment Type", Kind::Choice)
              .options(employee_rules::employmentTypes(true)),
          f("probation_period_months", "Probation Period (months)", Kind::Number),
          f("contract_start_date", "Contract Start Date", Kind::Date),
          f("contract_end_date", "Contract End Date", Kind::Date),
          f("probation_end_date", "Probation End Date", Kind::Date),
          f("sdl_applicable", "SDL Applicable", Kind::Check)
              .note("Include this employee in skills development levy calculations.")}},
        {"Payroll & Banking",
         {choice("pay_frequency", "Pay Frequency"), choice("salary_type", "Salary Type"),
          f("bank_name", "Bank Name"), f("bank_account_holder_name", "Account Holder"),
          f("bank_account_number", "Account Number"), choice("bank_account_type", "Account Type"),
          f("bank_branch_code", "Branch Code"), f("bonus_structure", "Bonus Structure"),
          f("commission_structure", "Commission Structure"),
          f("medical_scheme_members", "Medical Scheme Members", Kind::Number)
              .note("Main member and dependants (0-20). Empty counts one when a medical aid is deducted.")}},
        {"Leave & Work Arrangement",
         {f("annual_leave_entitlement", "Annual Leave Entitlement", Kind::Number),
          f("sick_leave_entitlement", "Sick Leave Entitlement", Kind::Number),
          f("family_responsibility_leave_entitlement", "Family Responsibility Leave", Kind::Number),
          f("working_hours_per_week", "Working Hours Per Week", Kind::Number),
          f("work_days_per_week", "Working Days Per Week", Kind::Number)
              .note("Leave is counted in these days, Monday onwards (5 unless given)."),
          choice("work_location", "Work Location"),
          f("work_schedule", "Work Schedule").hint("e.g. Mon-Fri 08:00-17:00")}},
        {"Organization & Identity",
         {f("manager_employee_id", "Manager Employee ID", Kind::Number), f("team_name", "Team Name"),
          f("business_unit", "Business Unit"), f("cost_center", "Cost Center"),
          f("citizenship_status", "Citizenship Status"), f("nationality", "Nationality"),
          f("work_permit_number", "Work Permit Number"),
          f("work_permit_expiry", "Work Permit Expiry", Kind::Date),
          f("date_of_birth", "Date of Birth", Kind::Date), choice("gender", "Gender"),
          choice("marital_status", "Marital Status")}},
        {"Emergency Contact & Notes",
         {f("emergency_contact_name", "Emergency Contact Name"),
          f("emergency_contact_phone", "Emergency Contact Phone"),
          f("emergency_contact_relationship", "Emergency Relationship"),
          f("next_of_kin_name", "Next of Kin Name"), f("next_of_kin_phone", "Next of Kin Phone"),
          f("next_of_kin_relationship", "Next of Kin Relationship"),
          f("notes", "Notes", Kind::LongText)
              .hint("Additional employee notes, onboarding context, or compliance reminders.")}},
    };
    return all;
}
} // namespace

EmployeeProfileSections::EmployeeProfileSections(bool compact, QWidget* parent) : QWidget(parent) {
    setObjectName("employeeProfileSections");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    for (const Section& s : sections()) {
        auto* header = new QToolButton;
        header->setText(QString(s.title).replace("&", "&&")); // a lone & would mark a shortcut
        header->setCheckable(true);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setArrowType(Qt::RightArrow);
        header->setProperty("kind", "ghost");
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* body = new QWidget;
        auto* grid = new QGridLayout(body);
        grid->setContentsMargins(8, 4, 8, 8);
        const int perRow = compact ? 1 : 2;
        int at = 0;
        for (const FieldSpec& spec : s.fields) {
            QWidget* input = nullptr;
            if (spec.kind == Kind::Choice) {
                auto* box = new QComboBox;
                box->addItem(spec.key == "gender" || spec.key == "marital_status" ? "Select" : QString(),
                             QString());
                for (const auto& [value, label] : spec.choices)
                    box->addItem(label, value);
                input = box;
            } else if (spec.kind == Kind::Check) {
                input = new QCheckBox(spec.help);
            } else if (spec.kind == Kind::LongText) {
                auto* edit = new QPlainTextEdit;
                edit->setPlaceholderText(spec.placeholder);
                edit->setFixedHeight(80);
                input = edit;
            } else {
                auto* edit = new QLineEdit;
                edit->setPlaceholderText(spec.kind == Kind::Date ? "YYYY-MM-DD" : spec.placeholder);
                input = edit;
            }
            input->setObjectName("profile_" + spec.key);
            inputs_.insert(spec.key, input);
            auto* cell = new QVBoxLayout;
            cell->addWidget(form::fieldLabel(spec.label));
            cell->addWidget(input);
            grid->addLayout(cell, at / perRow, at % perRow);
            ++at;
        }
        body->setVisible(headers_.isEmpty());
        header->setChecked(headers_.isEmpty());
        header->setArrowType(headers_.isEmpty() ? Qt::DownArrow : Qt::RightArrow);
        connect(header, &QToolButton::toggled, body, [header, body](bool open) {
            body->setVisible(open);
            header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        });
        headers_ << header;
        bodies_ << body;
        v->addWidget(header);
        v->addWidget(body);
    }
}

bool EmployeeProfileSections::isOpen(int section) const {
    return section >= 0 && section < bodies_.size() && !bodies_[section]->isHidden();
}

void EmployeeProfileSections::setValues(const QJsonObject& values) {
    for (auto it = inputs_.begin(); it != inputs_.end(); ++it) {
        const QJsonValue value = values.value(it.key());
        const QString text = value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
        if (auto* box = qobject_cast<QComboBox*>(it.value()))
            box->setCurrentIndex(std::max(0, box->findData(text)));
        else if (auto* check = qobject_cast<QCheckBox*>(it.value()))
            check->setChecked(value.isBool() ? value.toBool() : text != "false");
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(it.value()))
            edit->setPlainText(text);
        else if (auto* line = qobject_cast<QLineEdit*>(it.value()))
            line->setText(text);
    }
}

QJsonObject EmployeeProfileSections::values() const {
    QJsonObject out;
    for (auto it = inputs_.begin(); it != inputs_.end(); ++it) {
        if (auto* box = qobject_cast<QComboBox*>(it.value()))
            out.insert(it.key(), box->currentData().toString());
        else if (auto* check = qobject_cast<QCheckBox*>(it.value()))
            out.insert(it.key(), check->isChecked());
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(it.value()))
            out.insert(it.key(), edit->toPlainText());
        else if (auto* line = qobject_cast<QLineEdit*>(it.value()))
            out.insert(it.key(), line->text());
    }
    return out;
}
