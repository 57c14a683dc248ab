#include "EmployeeStructureFields.h"

#include "Money.h"
#include "StructureRules.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StepFormDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

EmployeeStructureFields::EmployeeStructureFields(AppContext& app, bool onPage, QWidget* parent)
    : QWidget(parent), app_(app), onPage_(onPage) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    loadingNote_ = form::text("Loading payroll structure...", "muted");
    v->addWidget(loadingNote_);
    const auto row = [&](const QString& label, QComboBox*& box, QLabel*& note, const char* name) {
        v->addWidget(form::fieldLabel(label, true));
        auto* h = new QHBoxLayout;
        box = new QComboBox;
        box->setObjectName(name);
        box->setMinimumHeight(38);
        h->addWidget(box, 1);
        auto* add = new QPushButton("New");
        add->setObjectName(QString(name) + "New");
        auto* clear = new QPushButton("Clear");
        clear->setObjectName(QString(name) + "Clear");
        clear->setProperty("kind", "ghost");
        h->addWidget(add);
        h->addWidget(clear);
        v->addLayout(h);
        note = form::text({}, "muted");
        v->addWidget(note);
        return std::pair{add, clear};
    };
    auto [newDept, clearDept] = row("Department", departments_, departmentNote_, "departmentSelect");
    auto [newTitle, clearTitleButton] = row("Job Title", titles_, titleNote_, "jobTitleSelect");
    connect(newDept, &QPushButton::clicked, this, &EmployeeStructureFields::openNewDepartment);
    connect(newTitle, &QPushButton::clicked, this, &EmployeeStructureFields::openNewTitle);
    connect(clearDept, &QPushButton::clicked, this, &EmployeeStructureFields::clearDepartment);
    connect(clearTitleButton, &QPushButton::clicked, this, &EmployeeStructureFields::clearTitle);
    connect(departments_, &QComboBox::activated, this,
            [this] { chooseDepartment(departments_->currentData().toLongLong()); });
    connect(titles_, &QComboBox::activated, this,
            [this] { chooseTitle(titles_->currentData().toLongLong()); });
    fill();
}

void EmployeeStructureFields::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return;
    loading_ = 2;
    fill();
    const auto arrived = [this] {
        if (--loading_ > 0) return;
        fill();
        if (auto then = std::exchange(then_, {})) then();
    };
    employee_ops::listPayrollDepartments(*app_.service, pid, this, [this, arrived](const Reply& r) {
        if (!r) emit failed(r.error);
        departmentList_ = r ? structure_rules::items(r.raw) : QJsonArray{};
        arrived();
    });
    employee_ops::listPayrollJobTitles(*app_.service, pid, this, [this, arrived](const Reply& r) {
        if (!r) emit failed(r.error);
        titleList_ = r ? structure_rules::items(r.raw) : QJsonArray{};
        arrived();
    });
}

void EmployeeStructureFields::afterLoad(std::function<void()> then) {
    then_ = std::move(then);
    load();
}

QJsonObject EmployeeStructureFields::department(qint64 id) const {
    for (const QJsonValue& d : departmentList_)
        if (d.toObject().value("id").toInteger() == id) return d.toObject();
    return {};
}

QJsonObject EmployeeStructureFields::title(qint64 id) const {
    for (const QJsonValue& t : titleList_)
        if (t.toObject().value("id").toInteger() == id) return t.toObject();
    return {};
}

void EmployeeStructureFields::fill() {
    filling_ = true;
    loadingNote_->setVisible(loading_ > 0);
    departments_->clear();
    departments_->addItem(loading_ > 0 ? "Loading departments..." : "Select department", 0);
    for (const QJsonValue& v : departmentList_) {
        const QJsonObject d = v.toObject();
        if (structure_rules::isActive(d))
            departments_->addItem(structure_rules::departmentLabel(d), d.value("id").toInteger());
    }
    titles_->clear();
    titles_->addItem(loading_ > 0        ? "Loading titles..."
                     : departmentId_ > 0 ? "Select job title"
                                         : "Select department first or choose any title",
                     0);
    for (const QJsonValue& v : titleList_) {
        const QJsonObject t = v.toObject();
        if (!structure_rules::isActive(t)) continue;
        if (departmentId_ > 0 && t.value("department_config_id").toInteger() != departmentId_) continue;
        titles_->addItem(structure_rules::titleLabel(t), t.value("id").toInteger());
    }
    departments_->setCurrentIndex(std::max(0, departments_->findData(departmentId_)));
    titles_->setCurrentIndex(std::max(0, titles_->findData(titleId_)));
    const QJsonObject d = department(departmentId_), t = title(titleId_);
    const auto codeOf = [](const QJsonObject& o) {
        return o.value("code").toString().isEmpty() ? QStringLiteral("No code") : o.value("code").toString();
    };
    departmentNote_->setText(
        departmentId_ > 0 ? codeOf(d) + " • Manager " + d.value("manager_title").toString() : QString());
    titleNote_->setText(titleId_ > 0 ? codeOf(t) + " • Recommended salary " +
                                           (t.value("salary_mid").isDouble()
                                                ? Money::fromJsonOrZero(t.value("salary_mid")).display()
                                                : QStringLiteral("—"))
                                     : QString());
    departmentNote_->setVisible(departmentId_ > 0);
    titleNote_->setVisible(titleId_ > 0);
    filling_ = false;
}

void EmployeeStructureFields::chooseDepartment(qint64 id) {
    const QJsonObject d = department(id);
    if (d.isEmpty()) return clearDepartment();
    departmentId_ = id;
    emit departmentText(d.value("name").toString());
    if (titleId_ > 0 && title(titleId_).value("department_config_id").toInteger() != id) {
        titleId_ = 0;
        emit positionText({});
    }
    fill();
}

void EmployeeStructureFields::chooseTitle(qint64 id) {
    const QJsonObject t = title(id);
    if (t.isEmpty()) return clearTitle();
    titleId_ = id;
    emit positionText(t.value("title").toString());
    const qint64 dep = t.value("department_config_id").toInteger();
    if (dep > 0 && !department(dep).isEmpty()) {
        departmentId_ = dep;
        emit departmentText(department(dep).value("name").toString());
    } else if (!structure_rules::departmentName(t).isEmpty()) {
        emit departmentText(structure_rules::departmentName(t));
    }
    if (t.value("salary_mid").isDouble()) emit recommendedSalary(t.value("salary_mid"));
    fill();
}

void EmployeeStructureFields::clearDepartment() {
    departmentId_ = titleId_ = 0;
    emit departmentText({});
    emit positionText({});
    fill();
}

void EmployeeStructureFields::clearTitle() {
    titleId_ = 0;
    emit positionText({});
    fill();
}

void EmployeeStructureFields::reset() {
    departmentId_ = titleId_ = 0;
    fill();
}

QString EmployeeStructureFields::departmentNote() const {
    return departmentNote_->text();
}
QString EmployeeStructureFields::titleNote() const {
    return titleNote_->text();
}

StepFormDialog* EmployeeStructureFields::openNewDepartment() {
    auto* dialog = new StepFormDialog(
        "Create Department",
        {FormStep{"Department",
                  {FieldSpec::of("name", "Department Name", FieldSpec::Text, true),
                   FieldSpec::of("code", "Code"), FieldSpec::of("manager_title", "Manager Title")},
                  {},
                  {}}},
        this);
    dialog->setObjectName("createDepartmentDialog");
    dialog->setSubtitle(onPage_ ? "Add a payroll department without leaving the employee form."
                                : "Add a payroll department without leaving the employee dialog.");
    dialog->setSubmitText("Create Department");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &StepFormDialog::submitted, this, [this, dialog](const QJsonObject& values) {
        const QString name = values.value("name").toString().trimmed();
        if (name.isEmpty()) return dialog->setError("Department name is required.");
        QJsonObject body{{"name", name}, {"is_active", true}};
        for (const char* f : {"code", "manager_title"})
            if (const QString t = values.value(f).toString().trimmed(); !t.isEmpty()) body.insert(f, t);
        dialog->setBusy(true, "Creating...");
        employee_ops::createPayrollDepartment(*app_.service, app_.session->portfolioId(), body, dialog,
                                              [this, dialog](const Reply& r) {
                                                  dialog->setBusy(false);
                                                  if (!r) return dialog->setError(r.error);
                                                  const qint64 id = structure_rules::createdId(r.raw);
                                                  dialog->accept();
                                                  afterLoad([this, id] {
                                                      chooseDepartment(id);
                                                      emit succeeded("Department created successfully");
                                                  });
                                              });
    });
    dialog->open();
    return dialog;
}

StepFormDialog* EmployeeStructureFields::openNewTitle() {
    QList<QPair<QString, QString>> choices;
    for (const QJsonValue& v : departmentList_)
        if (structure_rules::isActive(v.toObject()))
            choices.append({QString::number(v.toObject().value("id").toInteger()),
                            structure_rules::departmentLabel(v.toObject())});
    auto* dialog = new StepFormDialog(
        "Create Job Title",
        {FormStep{"Job title",
                  {FieldSpec::of("department_config_id", "Department", FieldSpec::Choice, true)
                       .options(choices)
                       .hint("Select department"),
                   FieldSpec::of("title", "Title", FieldSpec::Text, true), FieldSpec::of("code", "Code"),
                   FieldSpec::of("level_name", "Level"),
                   FieldSpec::of("salary_mid", "Recommended Salary", FieldSpec::Money)},
                  {},
                  {}}},
        this);
    dialog->setObjectName("createJobTitleDialog");
    dialog->setSubtitle(onPage_ ? "Add a payroll title and immediately use it on this employee."
                                : "Add a payroll title and immediately assign it to this employee.");
    dialog->setSubmitText("Create Job Title");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (departmentId_ > 0) dialog->setField("department_config_id", QString::number(departmentId_));
    connect(dialog, &StepFormDialog::submitted, this, [this, dialog](const QJsonObject& values) {
        const qint64 dep = values.value("department_config_id").toVariant().toLongLong();
        if (dep <= 0) return dialog->setError("Select a department for the new title.");
        const QString name = values.value("title").toString().trimmed();
        if (name.isEmpty()) return dialog->setError("Job title is required.");
        QJsonObject body{{"department_config_id", dep}, {"title", name}, {"is_active", true}};
        for (const char* f : {"code", "level_name"})
            if (const QString t = values.value(f).toString().trimmed(); !t.isEmpty()) body.insert(f, t);
        if (values.value("salary_mid").isDouble()) body.insert("salary_mid", values.value("salary_mid"));
        dialog->setBusy(true, "Creating...");
        employee_ops::createPayrollJobTitle(*app_.service, app_.session->portfolioId(), body, dialog,
                                            [this, dialog, dep](const Reply& r) {
                                                dialog->setBusy(false);
                                                if (!r) return dialog->setError(r.error);
                                                const qint64 id = structure_rules::createdId(r.raw);
                                                dialog->accept();
                                                afterLoad([this, id, dep] {
                                                    chooseDepartment(dep);
                                                    chooseTitle(id);
                                                    emit succeeded("Job title created successfully");
                                                });
                                            });
    });
    dialog->open();
    return dialog;
}
