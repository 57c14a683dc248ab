#include "LeaveRequestDialog.h"

#include "LeaveRequestRules.h"
#include "Money.h"
#include "service/LeaveOperations.h"
#include "service/PayTypeOperations.h"
#include "session/AuthSession.h"
#include "ui/DateField.h"
#include "ui/FormParts.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace leave_request_rules;

LeaveRequestDialog::LeaveRequestDialog(AppContext& app, QString employeeKey, QJsonArray types,
                                       QWidget* parent)
    : DialogFrame("New Leave Request", parent), app_(app), key_(std::move(employeeKey)),
      types_(std::move(types)) {
    setObjectName("leaveRequestDialog");
    setSubtitle("Submit a leave request for approval.");
    start_ = date_field::make("leaveStart");
    end_ = date_field::make("leaveEnd");
    form::addField(body(), "Start", start_);
    form::addField(body(), "End", end_);
    unit_ = new QComboBox;
    unit_->setObjectName("leaveUnit");
    unit_->addItem("Day", QString("day"));
    unit_->addItem("Hour", QString("hour"));
    form::addField(body(), "Unit", unit_);
    totalLabel_ = form::fieldLabel("Total Amount (days)");
    body()->addWidget(totalLabel_);
    total_ = form::input("Leave blank to auto-calc days", "leaveTotal");
    body()->addWidget(total_);
    placeFieldError("total_amount", total_);
    placeFieldError("total_days", total_);
    type_ = new QComboBox;
    type_->setObjectName("leaveType");
    form::addField(body(), "Leave Type", type_, true);
    placeFieldError("leave_type_id", type_);
    placeFieldError("start_date", start_);
    placeFieldError("end_date", end_);
    auto* typeRow = new QHBoxLayout;
    typeNote_ = form::line({});
    typeNote_->hide();
    typeRow->addWidget(typeNote_);
    refreshTypes_ = form::link("Refresh");
    refreshTypes_->hide();
    typeRow->addWidget(refreshTypes_);
    typeRow->addStretch();
    body()->addLayout(typeRow);
    wheel_guard::install(this);

    auto* cancel = addButton("Cancel");
    submit_ = addButton("Submit", "primary");
    submit_->setObjectName("submitLeaveRequest");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(submit_, &QPushButton::clicked, this, &LeaveRequestDialog::submit);
    connect(refreshTypes_, &QPushButton::clicked, this, &LeaveRequestDialog::loadTypes);
    connect(unit_, &QComboBox::currentIndexChanged, this, [this] {
        totalLabel_->setText(
            QStringLiteral("Total Amount (%1)").arg(unit_->currentData() == "hour" ? "hours" : "days"));
    });
    if (types_.isEmpty())
        loadTypes();
    else
        showTypes();
}

void LeaveRequestDialog::loadTypes() {
    type_->clear();
    type_->addItem("Loading leave types…", 0);
    type_->setEnabled(false);
    pay_type_ops::listLeaveTypes(*app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
        types_ = r ? r.list({"items", "leave_types", "list"}) : QJsonArray{};
        if (!r) setError(r.errorOr("Failed to load leave types"));
        showTypes();
    });
}

void LeaveRequestDialog::showTypes() {
    type_->clear();
    type_->setEnabled(true);
    const bool none = types_.isEmpty();
    typeNote_->setVisible(none);
    refreshTypes_->setVisible(none);
    typeNote_->setText("No leave types found.");
    type_->addItem("Select a leave type...", 0);
    for (const QJsonValue& v : types_)
        type_->addItem(typeChoice(v.toObject()), v.toObject().value("id").toInteger());
}

void LeaveRequestDialog::submit() {
    setError({});
    setFieldErrors({});
    const qint64 typeId = type_->currentData().toLongLong();
    const QDate start = start_->date(), end = end_->date();
    if (typeId <= 0 || !start.isValid() || !end.isValid())
        return setError("Leave type, start date and end date are required.");
    const QString totalText = total_->text().trimmed();
    if (!totalText.isEmpty() && !Decimal::parse(totalText, 2))
        return setFieldErrors({{"total_amount", "Enter the total as a number, such as 2 or 0,5."}});
    const QString unit = unit_->currentData().toString();
    submit_->setEnabled(false);
    submit_->setText("Submitting...");
    leave_ops::createEmployeeLeaveRequest(*app_.service, app_.session->portfolioId(), key_,
                                          requestBody(start, end, unit, totalText, typeId), this,
                                          [this](const Reply& r) {
                                              submit_->setEnabled(true);
                                              submit_->setText("Submit");
                                              if (!r) return showRefusal(r, "Failed to submit leave request");
                                              emit submitted("Leave request submitted successfully");
                                              accept();
                                          });
}
