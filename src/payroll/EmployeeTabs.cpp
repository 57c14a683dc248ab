#include "EmployeeTabs.h"

#include "EmployeeRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "payroll/runs/EmployeePayslipList.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Row = std::pair<QString, QString>; // label, field
using Group = std::pair<QString, QList<Row>>;

QString valueText(const QJsonObject& e, const QString& field) {
    const QJsonValue v = e.value(field);
    if (field == "full_name") return employee_rules::fullName(e);
    if (field == "salary") return v.isNull() || v.isUndefined() ? QString() : employee_rules::money(v);
    if (field == "sdl_applicable") return v.isBool() ? (v.toBool() ? "Yes" : "No") : QString();
    if (field == "created_at" || field == "updated_at") return formats::dateTime(v.toString());
    if (field == "manager_employee_id" && v.isNull() && e.value("manager_id").isDouble())
        return QString::number(e.value("manager_id").toInteger());
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    const QString text = v.toString().trimmed();
    if (text.isEmpty()) return {};
    if (field.endsWith("_date") || field == "date_of_birth" || field == "work_permit_expiry")
        return employee_rules::longDate(text);
    for (const char* vocabulary : {"status", "uif_status", "employment_type", "pay_frequency", "salary_type",
                                   "bank_account_type", "work_location", "gender", "marital_status"})
        if (field == vocabulary) return employee_rules::titleCase(text);
    return text;
}

const QList<Group>& recordGroups() {
    static const QList<Group> all = {
        {"Core Details",
         {{"Employee ID", "employee_id"},
          {"Full Name", "full_name"},
          {"Status", "status"},
          {"Email", "email"},
          {"Phone", "phone"},
          {"Department", "department"},
          {"Position", "position"},
          {"Hire Date", "hire_date"},
          {"Monthly Salary", "salary"}}},
        {"Compliance",
         {{"ID Number", "id_number"},
          {"Tax Number", "tax_number"},
          {"PAYE Number", "paye_number"},
          {"UIF Number", "uif_number"},
          {"UIF Status", "uif_status"},
          {"SDL Applicable", "sdl_applicable"}}},
        {"Employment",
         {{"Employment Type", "employment_type"},
          {"Hire Date", "hire_date"},
          {"Contract Start", "contract_start_date"},
          {"Contract End", "contract_end_date"},
          {"Probation Months", "probation_period_months"},
          {"Probation End", "probation_end_date"},
          {"Pay Frequency", "pay_frequency"},
          {"Salary Type", "salary_type"}}},
        {"Payroll & Banking",
         {{"Bank Name", "bank_name"},
          {"Account Holder", "bank_account_holder_name"},
          {"Account Number", "bank_account_number"},
          {"Account Type", "bank_account_type"},
          {"Branch Code", "bank_branch_code"},
          {"Bonus Structure", "bonus_structure"},
          {"Commission Structure", "commission_structure"}}},
        {"Leave & Work",
         {{"Annual Leave", "annual_leave_entitlement"},
          {"Sick Leave", "sick_leave_entitlement"},
          {"Family Responsibility Leave", "family_responsibility_leave_entitlement"},
          {"Hours Per Week", "working_hours_per_week"},
          {"Days Per Week", "work_days_per_week"},
          {"Work Schedule", "work_schedule"},
          {"Work Location", "work_location"}}},
        {"Organization",
         {{"Manager Employee ID", "manager_employee_id"},
          {"Team Name", "team_name"},
          {"Business Unit", "business_unit"},
          {"Cost Center", "cost_center"}}},
        {"Identity",
         {{"Citizenship Status", "citizenship_status"},
          {"Nationality", "nationality"},
          {"Work Permit Number", "work_permit_number"},
          {"Work Permit Expiry", "work_permit_expiry"},
          {"Date of Birth", "date_of_birth"},
          {"Gender", "gender"},
          {"Marital Status", "marital_status"}}},
        {"Emergency Contacts",
         {{"Contact Name", "emergency_contact_name"},
          {"Contact Phone", "emergency_contact_phone"},
          {"Relationship", "emergency_contact_relationship"},
          {"Next of Kin", "next_of_kin_name"},
          {"Next of Kin Phone", "next_of_kin_phone"},
          {"Next of Kin Relationship", "next_of_kin_relationship"}}},
        {"Record Information", {{"Record Created", "created_at"}, {"Last Updated", "updated_at"}}},
    };
    return all;
}

void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        if (item->layout()) clear(item->layout());
        delete item;
    }
}

// A card of label and value pairs; nothing when every value is empty.
QWidget* pairs(const QString& title, const QList<Row>& rows, const QJsonObject& e,
               QStringList* shown = nullptr) {
    QStringList kept;
    auto* c = form::card();
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(20, 16, 20, 16);
    v->addWidget(form::text(title, "cardTitle"));
    auto* grid = new QGridLayout;
    int at = 0;
    for (const auto& [label, field] : rows) {
        const QString value = valueText(e, field);
        if (value.isEmpty()) continue;
        grid->addWidget(form::text(label, "muted"), at / 2, (at % 2) * 2);
        auto* shownValue = form::text(value);
        shownValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(shownValue, at / 2, (at % 2) * 2 + 1);
        kept << label + "=" + value;
        ++at;
    }
    if (kept.isEmpty()) {
        delete c;
        return nullptr;
    }
    v->addLayout(grid);
    if (shown) *shown << title + ": " + kept.join("; ");
    return c;
}
} // namespace

EmployeeOverviewTab::EmployeeOverviewTab(const QJsonObject& employee, QWidget* parent)
    : DetailTab(parent), employee_(employee) {
    layout_ = new QVBoxLayout(this);
}

void EmployeeOverviewTab::load() {
    clear(layout_);
    QList<Row> contact = {{"Email Address", "email"}, {"Phone Number", "phone"}, {"Address", "address"}};
    if (QWidget* c = pairs("Contact Information", contact, employee_)) layout_->addWidget(c);
    if (QWidget* c = pairs("Employment Details",
                           {{"Department", "department"},
                            {"Position", "position"},
                            {"Hire Date", "hire_date"},
                            {"Monthly Salary", "salary"}},
                           employee_))
        layout_->addWidget(c);
    layout_->addStretch();
}

EmployeeRecordsTab::EmployeeRecordsTab(const QJsonObject& employee, QWidget* parent)
    : DetailTab(parent), employee_(employee) {
    layout_ = new QVBoxLayout(this);
}

void EmployeeRecordsTab::load() {
    clear(layout_);
    shown_.clear();
    layout_->addWidget(form::text("All Employee Data", "cardTitle"));
    for (const auto& [title, rows] : recordGroups())
        if (QWidget* c = pairs(title, rows, employee_, &shown_)) layout_->addWidget(c);
    if (const QString notes = employee_.value("notes").toString().trimmed(); !notes.isEmpty()) {
        auto* c = form::card();
        auto* v = new QVBoxLayout(c);
        v->setContentsMargins(20, 16, 20, 16);
        v->addWidget(form::text("Notes", "cardTitle"));
        v->addWidget(form::text(notes));
        layout_->addWidget(c);
    }
    layout_->addStretch();
}

EmployeeLinkedTab::EmployeeLinkedTab(AppContext& app, const QString& text, const QString& linkText,
                                     const QString& path, QWidget* parent)
    : DetailTab(parent) {
    auto* v = new QVBoxLayout(this);
    v->addWidget(form::text(text, "muted"));
    if (!path.isEmpty()) {
        QPushButton* link = form::link(linkText);
        connect(link, &QPushButton::clicked, this, [&app, path] { app.router->navigate(path); });
        v->addWidget(link, 0, Qt::AlignLeft);
    }
    v->addStretch();
}

EmployeePayslipsTab::EmployeePayslipsTab(AppContext& app, const QString& employeeKey, QWidget* parent)
    : DetailTab(parent), app_(app), key_(employeeKey) {
    new QVBoxLayout(this);
}

void EmployeePayslipsTab::load() {
    if (list_) return list_->list()->reload();
    list_ = new EmployeePayslipList(app_, key_);
    layout()->addWidget(list_);
}
