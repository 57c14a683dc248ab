#include "AccountDialog.h"

#include "AccountChart.h"
#include "nav/AppContext.h"
#include "service/AccountOperations.h"
#include "service/Envelope.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

AccountDialog::AccountDialog(AppContext& app, const QJsonArray& existing, const QJsonObject& account,
                             QWidget* parent)
    : QDialog(parent), app_(app), existing_(existing), account_(account) {
    const bool editing = !account.isEmpty();
    setObjectName(editing ? "editAccountDialog" : "addAccountDialog");
    setWindowTitle(editing ? "Edit Account" : "Add New Account");
    setMinimumWidth(480);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 20);
    v->addWidget(form::heading(editing ? "Edit Account" : "Add New Account"));
    v->addWidget(form::line(editing ? "Update account details and settings"
                                    : "Create a new account for your chart of accounts"));
    v->addWidget(form::text("Account Details", "cardTitle"));
    error_ = form::text({}, "errorText");
    error_->setObjectName("errorText");
    error_->hide();
    v->addWidget(error_);

    type_ = new QComboBox;
    type_->setObjectName("account_type");
    type_->addItem(editing ? "Select type" : "Select account type", QString());
    for (const auto& t : account_chart::types())
        type_->addItem(t.formLabel, t.value);
    form::addField(v, "Account Type", type_, true);
    v->addWidget(form::text("Categorizes the account for financial reporting. Assets & Expenses have debit "
                            "balances; Liabilities, Equity "
                            "& Revenue have credit balances.",
                            "muted"));
    code_ = form::input(editing ? QString() : "Select type first", "account_code");
    code_->setReadOnly(true);
    form::addField(v, editing ? "Account Code  (Read-only)" : "Account Code  (Auto-generated)", code_);
    v->addWidget(form::text(editing ? "Unique identifier for this account. Cannot be changed after creation "
                                      "to maintain data integrity."
                                    : "Automatically assigned based on account type",
                            "muted"));
    name_ = form::input("e.g., Bank Account - Current", "account_name");
    form::addField(v, "Account Name", name_, true);
    description_ = new QTextEdit;
    description_->setObjectName("description");
    description_->setPlaceholderText("Brief description of the account...");
    description_->setFixedHeight(72);
    form::addField(v, "Description", description_);
    // The balance sheet shows assets and liabilities within twelve months apart from the rest.
    longTerm_ = new QCheckBox("Non-current (realised or due after more than twelve months)");
    longTerm_->setObjectName("nonCurrent");
    v->addWidget(longTerm_);
    active_ = new QCheckBox("Active Account");
    active_->setChecked(true);
    v->addWidget(active_);
    v->addWidget(form::text(editing ? "Inactive accounts are hidden from transaction forms but historical "
                                      "data is preserved. Use this to "
                                      "archive old accounts."
                                    : "Account can be used for transactions",
                            "muted"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton("Cancel");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    save_ = form::primary(editing ? "Save Changes" : "Create Account");
    save_->setObjectName("saveAccount");
    connect(save_, &QPushButton::clicked, this, &AccountDialog::save);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    v->addLayout(buttons);

    if (editing) {
        type_->setCurrentIndex(std::max(0, type_->findData(account.value("account_type").toString())));
        code_->setText(account.value("account_code").toVariant().toString());
        name_->setText(account.value("account_name").toString());
        description_->setPlainText(account.value("description").toString());
        active_->setChecked(!account.contains("is_active") ||
                            account.value("is_active").toVariant().toBool());
        longTerm_->setChecked(account.contains("is_current") && !account.value("is_current").toBool());
    }
    const auto showTerm = [this] {
        const QString type = type_->currentData().toString();
        longTerm_->setVisible(type == "asset" || type == "liability");
    };
    showTerm();
    connect(type_, &QComboBox::currentIndexChanged, this, showTerm);
    const auto number = [this] {
        const QString type = type_->currentData().toString();
        code_->setPlaceholderText(type.isEmpty() ? "Select type first" : "Generating...");
        code_->setText(type.isEmpty() || !numbered_ ? QString() : account_chart::nextCode(type, existing_));
    };
    connect(type_, &QComboBox::currentIndexChanged, this, [this, editing, number] {
        error_->hide();
        if (!editing) number();
    });
    // A new account is numbered from the chart as the service holds it now, not from the
    // opener's list, which may be older.
    if (!editing)
        account_ops::getAccounts(*app_.service, app_.session->portfolioId(), this,
                                 [this, number](const Reply& r) {
                                     if (r) existing_ = r.list({"accounts"});
                                     numbered_ = true;
                                     number();
                                 });
    connect(name_, &QLineEdit::textChanged, error_, &QWidget::hide);
    connect(description_, &QTextEdit::textChanged, error_, &QWidget::hide);
}

void AccountDialog::setField(const QString& name, const QString& value) {
    if (name == "account_type")
        type_->setCurrentIndex(std::max(0, type_->findData(value)));
    else if (name == "account_name")
        name_->setText(value);
    else if (name == "description")
        description_->setPlainText(value);
}

QString AccountDialog::code() const {
    return code_->text();
}
QString AccountDialog::error() const {
    return error_->isVisible() ? error_->text() : QString();
}

void AccountDialog::save() {
    const auto fail = [this](const QString& text) {
        error_->setText(text);
        error_->show();
    };
    if (name_->text().trimmed().isEmpty()) return fail("Account name is required");
    if (type_->currentData().toString().isEmpty()) return fail("Account type is required");
    const bool editing = !account_.isEmpty();
    const QJsonObject body{
        {"account_code", code_->text()},
        {"account_name", name_->text().trimmed()},
        {"account_type", type_->currentData().toString()},
        {"parent_account_id", editing ? account_.value("parent_account_id") : QJsonValue::Null},
        {"description", description_->toPlainText().trimmed()},
        {"is_active", active_->isChecked()},
        {"is_current", !(longTerm_->isVisibleTo(this) && longTerm_->isChecked())}};
    const qint64 pid = app_.session->portfolioId();
    for (QWidget* w :
         std::initializer_list<QWidget*>{type_, name_, description_, active_, longTerm_, save_, cancel_})
        w->setEnabled(false);
    save_->setText(editing ? "Saving..." : "Creating...");
    const QString failure = editing ? "Failed to update account" : "Failed to create account";
    auto done = [this, fail, failure, editing](const Reply& r) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{type_, name_, description_, active_, longTerm_, save_, cancel_})
            w->setEnabled(true);
        save_->setText(editing ? "Save Changes" : "Create Account");
        if (r.confirmed()) {
            emit saved();
            return accept();
        }
        QStringList reasons;
        for (const QJsonValue& list : r.fieldErrors)
            for (const QJsonValue& t : list.toArray())
                reasons << t.toString();
        fail(reasons.isEmpty() ? r.errorOr(failure) : reasons.join(" "));
    };
    if (editing)
        account_ops::updateAccount(*app_.service, pid, account_.value("id").toInteger(), body, this, done);
    else
        account_ops::createAccount(*app_.service, pid, body, this, done);
}
