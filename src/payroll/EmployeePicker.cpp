#include "EmployeePicker.h"

#include "EmployeeRules.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

EmployeePicker::EmployeePicker(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new QPushButton;
    button_->setObjectName("employeePickerButton");
    button_->setMinimumHeight(38);
    button_->setMinimumWidth(220);
    layout->addWidget(button_);
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName("pickerPopup");
    auto* pv = new QVBoxLayout(popup_);
    pv->setContentsMargins(8, 8, 8, 8);
    search_ = new QLineEdit;
    search_->setPlaceholderText("Search employees...");
    auto* heading = new QLabel("Employees");
    heading->setObjectName("navHeading");
    list_ = new QListWidget;
    pv->addWidget(search_);
    pv->addWidget(heading);
    pv->addWidget(list_);
    popup_->resize(320, 320);
    connect(button_, &QPushButton::clicked, this, &EmployeePicker::open);
    connect(search_, &QLineEdit::textChanged, this, &EmployeePicker::fill);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->data(Qt::UserRole).isValid()) choose(item->data(Qt::UserRole).toString());
    });
    connect(app_.session, &AuthSession::portfolioChanged, this, &EmployeePicker::load);
    load();
}

void EmployeePicker::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0 || pid == loadedFor_) return;
    loadedFor_ = pid;
    loading_ = true;
    refresh();
    employee_ops::getEmployees(*app_.service, pid, this, [this](const Reply& r) {
        loading_ = false;
        employees_ = r ? r.list({"employees"}) : QJsonArray{};
        refresh();
        fill();
    });
}

QString EmployeePicker::label(const QJsonObject& e) const {
    if (const QString l = e.value(labelField_).toString().trimmed(); !l.isEmpty()) return l;
    if (const QString n = employee_rules::fullName(e); !n.isEmpty()) return n;
    const QString k = employee_rules::pickerKey(e);
    return k.isEmpty() ? QString::number(e.value("id").toInteger()) : k;
}

QStringList EmployeePicker::entries(const QString& search) const {
    QStringList out;
    for (const QJsonValue& v : employees_) {
        const QJsonObject e = v.toObject();
        if (label(e).contains(search.trimmed(), Qt::CaseInsensitive))
            out << label(e) + "\n#" + employee_rules::pickerKey(e);
    }
    return out;
}

void EmployeePicker::fill() {
    list_->clear();
    for (const QJsonValue& v : employees_) {
        const QJsonObject e = v.toObject();
        if (!label(e).contains(search_->text().trimmed(), Qt::CaseInsensitive)) continue;
        auto* item = new QListWidgetItem(label(e) + "\n#" + employee_rules::pickerKey(e));
        item->setData(Qt::UserRole, employee_rules::pickerKey(e));
        list_->addItem(item);
    }
    if (list_->count() == 0) list_->addItem(new QListWidgetItem("No employees found."));
}

QString EmployeePicker::buttonText() const {
    if (loading_) return "Loading...";
    for (const QJsonValue& v : employees_) {
        const QJsonObject e = v.toObject();
        if (!value_.isEmpty() &&
            (QString::number(e.value("id").toInteger()) == value_ || employee_rules::pickerKey(e) == value_))
            return label(e);
    }
    return placeholder_;
}

void EmployeePicker::refresh() {
    button_->setText(buttonText());
    button_->setEnabled(!loading_);
}

void EmployeePicker::setValue(const QString& value) {
    value_ = value;
    refresh();
}

void EmployeePicker::setPlaceholder(const QString& text) {
    placeholder_ = text;
    refresh();
}

void EmployeePicker::open() {
    search_->clear();
    fill();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    search_->setFocus();
}

void EmployeePicker::choose(const QString& key) {
    value_ = key;
    popup_->hide();
    refresh();
    emit chosen(key);
}
