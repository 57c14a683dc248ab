#include "RunBonusesPanel.h"

#include "Money.h"
#include "nav/AppContext.h"
#include "payroll/EmployeePicker.h"
#include "service/PayrollRunOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RunBonusesPanel::RunBonusesPanel(AppContext& app, qint64 runId, QWidget* parent)
    : QWidget(parent), app_(app), runId_(runId) {
    setObjectName("runBonuses");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(form::text("Bonuses", "cardTitle"));
    v->addWidget(form::line("A bonus is paid as irregular pay in this run and taxed in full in it."));
    state_ = form::line("Loading…");
    v->addWidget(state_);
    rows_ = new QVBoxLayout;
    v->addLayout(rows_);
    auto* form = new QHBoxLayout;
    employee_ = new EmployeePicker(app_);
    employee_->setPlaceholder("Select employee");
    amount_ = form::input("0,00", "bonusAmount");
    amount_->setMaximumWidth(140);
    description_ = form::input("Annual bonus", "bonusDescription");
    description_->setMaxLength(200);
    save_ = new QPushButton("Save Bonus");
    save_->setObjectName("saveBonus");
    form->addWidget(employee_, 2);
    form->addWidget(amount_, 1);
    form->addWidget(description_, 2);
    form->addWidget(save_);
    v->addLayout(form);
    error_ = form::text({}, "fieldError");
    error_->hide();
    v->addWidget(error_);
    connect(save_, &QPushButton::clicked, this, [this] {
        error_->hide();
        if (employee_->value().isEmpty()) {
            error_->setText("Select an employee first.");
            return error_->show();
        }
        const auto amount = Money::parse(amount_->text());
        if (!amount || amount->cents() < 0) {
            error_->setText("Enter the bonus as an amount, such as 1 234,50.");
            return error_->show();
        }
        store(employee_->value(), amount->plain(), description_->text());
    });
    load();
}

void RunBonusesPanel::load() {
    payroll_run_ops::getRunBonuses(*app_.service, app_.session->portfolioId(), runId_, this,
                                   [this](const Reply& r) {
                                       if (!r) {
                                           state_->setText(r.error);
                                           save_->setEnabled(false);
                                           return;
                                       }
                                       save_->setEnabled(true);
                                       showBonuses(r.list({"bonuses"}));
                                   });
}

void RunBonusesPanel::store(const QString& key, const QString& amount, const QString& description) {
    save_->setEnabled(false);
    payroll_run_ops::setRunBonus(*app_.service, app_.session->portfolioId(), runId_, key,
                                 {{"amount", amount}, {"description", description.trimmed()}}, this,
                                 [this](const Reply& r) {
                                     save_->setEnabled(true);
                                     if (!r) {
                                         const QJsonValue field = r.fieldErrors.value("amount");
                                         error_->setText(field.isArray() ? field.toArray().first().toString()
                                                         : field.isString() ? field.toString()
                                                                            : r.error);
                                         return error_->show();
                                     }
                                     amount_->clear();
                                     description_->clear();
                                     showBonuses(r.list({"bonuses"}));
                                     emit changed();
                                 });
}

void RunBonusesPanel::showBonuses(const QJsonArray& bonuses) {
    bonuses_ = bonuses;
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    state_->setText("No bonuses in this run.");
    state_->setVisible(bonuses.isEmpty());
    const QString currency = app_.session->currency();
    for (const QJsonValue& v : bonuses) {
        const QJsonObject b = v.toObject();
        auto* row = new QWidget;
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        QString who = b.value("employee_code").toString();
        if (who.isEmpty()) who = "Employee " + QString::number(b.value("employee_id").toInteger());
        const QString what = b.value("description").toString();
        auto* text = form::text(who + (what.isEmpty() ? QString() : " — " + what));
        text->setTextFormat(Qt::PlainText);
        rl->addWidget(text, 1);
        rl->addWidget(form::text(Money::fromJsonOrZero(b.value("amount")).display(currency)));
        QPushButton* remove = form::link("Remove");
        const QString key = b.value("employee_code").toString().isEmpty()
                                ? QString::number(b.value("employee_id").toInteger())
                                : b.value("employee_code").toString();
        connect(remove, &QPushButton::clicked, this, [this, key] { store(key, "0", {}); });
        rl->addWidget(remove);
        rows_->addWidget(row);
    }
}
