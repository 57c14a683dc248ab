#include "EmployeePicker.h"

#include "EmployeeRules.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"
#include "ui/RecordPicker.h"

#include <QVBoxLayout>

EmployeePicker::EmployeePicker(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    picker_ = new RecordPicker;
    picker_->setObjectName("employeePicker");
    picker_->setPlaceholder("Select employee...");
    picker_->setSearchPlaceholder("Search employees...");
    picker_->setEmptyText("No employees found.");
    picker_->setHeading("Employees");
    picker_->setLabel([this](const QJsonObject& e) { return label(e); },
                      [](const QJsonObject& e) { return "#" + employee_rules::pickerKey(e); });
    picker_->setSearch([this](const QString& text, QObject*, RecordPicker::Found done) {
        QJsonArray found;
        for (const QJsonValue& v : employees_)
            if (label(v.toObject()).contains(text.trimmed(), Qt::CaseInsensitive)) found.append(v);
        done(found, {});
    });
    layout->addWidget(picker_);
    connect(picker_, &RecordPicker::chosen, this, [this](const QJsonObject& e) {
        value_ = employee_rules::pickerKey(e);
        emit chosen(value_);
    });
    connect(app_.session, &AuthSession::portfolioChanged, this, &EmployeePicker::load);
    load();
}

void EmployeePicker::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0 || pid == loadedFor_) return;
    loadedFor_ = pid;
    loading_ = true;
    picker_->setBusy(true);
    employee_ops::getEmployees(*app_.service, pid, this, [this](const Reply& r) {
        loading_ = false;
        employees_ = r ? r.list({"employees"}) : QJsonArray{};
        picker_->setBusy(false);
        showValue();
        picker_->refresh();
    });
}

QString EmployeePicker::label(const QJsonObject& e) const {
    if (const QString l = e.value(labelField_).toString().trimmed(); !l.isEmpty()) return l;
    if (const QString n = employee_rules::fullName(e); !n.isEmpty()) return n;
    const QString k = employee_rules::pickerKey(e);
    return k.isEmpty() ? QString::number(e.value("id").toInteger()) : k;
}

// The current value matches an employee by id or by picker key.
void EmployeePicker::showValue() {
    for (const QJsonValue& v : employees_) {
        const QJsonObject e = v.toObject();
        if (!value_.isEmpty() &&
            (QString::number(e.value("id").toInteger()) == value_ || employee_rules::pickerKey(e) == value_))
            return picker_->setCurrent(e);
    }
    picker_->clear();
}

void EmployeePicker::setValue(const QString& value) {
    value_ = value;
    showValue();
}

void EmployeePicker::setPlaceholder(const QString& text) {
    picker_->setPlaceholder(text);
}

QString EmployeePicker::buttonText() const {
    return picker_->buttonText();
}

QStringList EmployeePicker::entries(const QString& search) {
    picker_->search(search);
    return picker_->entries();
}

void EmployeePicker::open() {
    picker_->open();
}

void EmployeePicker::choose(const QString& key) {
    for (const QJsonValue& v : employees_)
        if (employee_rules::pickerKey(v.toObject()) == key) {
            picker_->setCurrent(v.toObject());
            value_ = key;
            emit chosen(key);
            return;
        }
}
