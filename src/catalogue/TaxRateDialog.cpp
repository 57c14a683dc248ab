#include "TaxRateDialog.h"

#include "NumberText.h"

#include "CatalogueRules.h"
#include "Money.h"
#include "nav/AppContext.h"
#include "service/RoleOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TaxRateDialog::TaxRateDialog(AppContext& app, const QJsonObject& rate, QWidget* parent)
    : DialogFrame(rate.isEmpty() ? "Create Tax Rate" : "Edit Tax Rate", parent), app_(app), rate_(rate) {
    const bool editing = !rate.isEmpty();
    setObjectName(editing ? "editTaxRateDialog" : "createTaxRateDialog");
    if (!editing) setSubtitle("Add a new tax rate to your portfolio");
    setMinimumWidth(440);
    resize(460, 460);
    if (!editing) body()->addWidget(form::text("Rate Details", "cardTitle"));
    name_ = form::input(editing ? QString() : "e.g., Standard VAT", "rateName");
    form::addField(body(), "Name", name_, true);
    code_ = form::input(editing ? QString() : "e.g., VAT-STD", "rateCode");
    code_->setMaxLength(50);
    form::addField(body(), editing ? "Code" : "Code (optional)", code_);
    percentage_ = form::input("15.00", "ratePercentage");
    auto* validator = new QDoubleValidator(0, 100, 2, percentage_);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    percentage_->setValidator(validator);
    form::addField(body(), "Percentage", percentage_, true);
    placeFieldError("name", name_);
    placeFieldError("code", code_);
    placeFieldError("percentage", percentage_);
    default_ = new QCheckBox(editing ? "Set as default" : "Set as default tax rate");
    default_->setObjectName("rateDefault");
    body()->addWidget(default_);
    body()->addStretch();
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    save_ = addButton(editing ? "Save" : "Create Rate", "primary");
    save_->setObjectName("saveRate");
    connect(save_, &QPushButton::clicked, this, &TaxRateDialog::save);
    if (editing)
        fill(rate.value("name").toString(), rate.value("code").toString(),
             Decimal::fromJson(rate.value("percentage")).value_or(Decimal{}).plain(),
             catalogue_rules::flag(rate.value("is_default")));
}

void TaxRateDialog::fill(const QString& name, const QString& code, const QString& percentage,
                         bool isDefault) {
    name_->setText(name);
    code_->setText(code);
    percentage_->setText(percentage);
    default_->setChecked(isDefault);
}

void TaxRateDialog::save() {
    const bool editing = !rate_.isEmpty();
    if (name_->text().trimmed().isEmpty() || percentage_->text().trimmed().isEmpty())
        return setError("Name and percentage are required");
    setError({});
    const qint64 pid = app_.session->portfolioId();
    save_->setEnabled(false);
    const auto finish = [this, editing](const Reply& result) {
        save_->setEnabled(true);
        const Reply r =
            result.withFallback(editing ? "Failed to update tax rate" : "Failed to create tax rate");
        if (!r) {
            showRefusal(r);
            if (!editing) setError(catalogue_rules::taxCreateError(r));
            return;
        }
        emit saved(editing ? "Tax rate updated successfully" : "Tax rate created successfully");
        accept();
    };
    if (editing) {
        tax_ops::updateTaxRate(*app_.service, pid, rate_.value("id").toInteger(),
                               catalogue_rules::taxRateChanges(rate_, name_->text(), code_->text(),
                                                               percentage_->text(), default_->isChecked()),
                               this, finish);
        return;
    }
    QJsonObject body{{"name", name_->text().trimmed()},
                     {"percentage", number_text::rate(percentage_->text()).value_or(Decimal{}).toDouble()}};
    if (!code_->text().trimmed().isEmpty()) body.insert("code", code_->text().trimmed());
    if (default_->isChecked()) body.insert("is_default", 1);
    tax_ops::createTaxRate(*app_.service, pid, body, this, finish);
}
