#include "GatewayDialogs.h"

#include "PayRules.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

struct Provider {
    QString type, line, signUp;
    bool available;
};
const QList<Provider>& providers() {
    static const QList<Provider> list = {
        {"payfast", "Cards, Instant EFT, and more (ZA)", "https://www.payfast.co.za/registration", true},
        {"yoco", "SA payments platform", "https://www.yoco.com/za/", false},
        {"ikhokha", "Card and online payments", "https://www.ikhokha.com/", false}};
    return list;
}

// The type's fields, added to the layout with the placeholders of a new gateway, or "Leave empty to keep
// current".
CredentialFields addCredentials(QVBoxLayout* v, const QString& type, bool editing) {
    CredentialFields f;
    const QString keep = "Leave empty to keep current";
    if (type != "yoco") {
        f.merchantId = form::input(editing             ? keep
                                   : type == "payfast" ? "10000100"
                                                       : "your_application_id",
                                   "merchantId");
        form::addField(v, type == "ikhokha" ? "Merchant ID (Application ID)" : "Merchant ID", f.merchantId);
    }
    f.merchantKey = new form::PasswordField(editing             ? keep
                                            : type == "payfast" ? "46f0cd694581a"
                                            : type == "yoco"    ? "sk_test_xxxxxxxxxxxxxxxx"
                                                                : "your_application_key",
                                            "Show key", "Hide key");
    f.merchantKey->edit()->setObjectName("merchantKey");
    form::addField(v, type == "ikhokha" ? "Merchant Key (Application Key)" : "Merchant Key", f.merchantKey);
    if (type == "payfast") {
        f.passphrase = new form::PasswordField(editing ? keep : "Your secure passphrase", "Show passphrase",
                                               "Hide passphrase");
        f.passphrase->edit()->setObjectName("passphrase");
        form::addField(v, "Passphrase", f.passphrase);
    }
    return f;
}

QString text(QLineEdit* e) {
    return e ? e->text() : QString();
}
QString text(form::PasswordField* e) {
    return e ? e->text() : QString();
}

} // namespace

AddGatewayDialog::AddGatewayDialog(const QString& portfolioName, Save save, QWidget* parent)
    : DialogFrame("Accept Online Payments", parent), portfolioName_(portfolioName), save_(std::move(save)) {
    setObjectName("addGatewayDialog");
    setSubtitle("Choose and configure a payment gateway integration for your portfolio");
    resize(560, 640);
    pages_ = new QStackedWidget;
    pages_->addWidget(chooser());
    configure_ = new QWidget;
    auto* cv = new QVBoxLayout(configure_);
    cv->setContentsMargins(0, 0, 0, 0);
    configureTitle_ = form::text({}, "cardTitle");
    cv->addWidget(configureTitle_);
    pages_->addWidget(configure_);
    body()->addWidget(pages_);

    cancel_ = addButton("Cancel");
    back_ = addButton("Back");
    next_ = addButton("Next", "primary");
    next_->setObjectName("gatewayNext");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(back_, &QPushButton::clicked, this, [this] { showStep(0); });
    connect(next_, &QPushButton::clicked, this, [this] { step() == 0 ? next() : create(); });
    showStep(0);
}

QWidget* AddGatewayDialog::chooser() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(form::text("Choose Gateway", "stepLabel"));
    for (const Provider& p : providers()) {
        auto* card = form::card();
        auto* h = new QHBoxLayout(card);
        h->setContentsMargins(14, 10, 14, 10);
        auto* texts = new QVBoxLayout;
        auto* radio = new QRadioButton(pay_rules::typeName(p.type));
        radio->setObjectName("gatewayCard_" + p.type);
        radio->setEnabled(p.available);
        connect(radio, &QRadioButton::toggled, this, [this, type = p.type](bool on) {
            if (on) chooseType(type);
        });
        cards_ << radio;
        texts->addWidget(radio);
        texts->addWidget(form::text(p.line, "muted"));
        h->addLayout(texts, 1);
        if (!p.available) h->addWidget(form::text("Coming Soon", "chip"), 0, Qt::AlignVCenter);
        auto* signUp = form::link("Sign Up");
        connect(signUp, &QPushButton::clicked, this,
                [url = p.signUp] { QDesktopServices::openUrl(QUrl(url)); });
        h->addWidget(signUp);
        v->addWidget(card);
    }
    v->addStretch();
    return page;
}

int AddGatewayDialog::step() const {
    return pages_->currentIndex();
}

void AddGatewayDialog::chooseType(const QString& type) {
    type_ = type;
    for (QRadioButton* r : cards_)
        r->setChecked(r->objectName() == "gatewayCard_" + type);
    next_->setEnabled(true);
}

void AddGatewayDialog::next() {
    if (type_.isEmpty()) return setError("Please choose a gateway first");
    setError({});
    // The configure step is built for the chosen type.
    auto* old = configure_;
    configure_ = new QWidget;
    auto* v = new QVBoxLayout(configure_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    const QString name = pay_rules::typeName(type_);
    v->addWidget(form::text("Configure " + name, "stepLabel"));
    configureTitle_ = form::text(name + " Configuration", "cardTitle");
    v->addWidget(configureTitle_);
    v->addWidget(form::text("South African payment gateway", "muted"));
    enabled_ = new QCheckBox("Enabled");
    enabled_->setChecked(true);
    v->addWidget(enabled_);
    fields_ = addCredentials(v, type_, false);
    testMode_ = new QCheckBox("Test Mode (Sandbox)");
    testMode_->setObjectName("testMode");
    isDefault_ = new QCheckBox("Set as Default Gateway");
    isDefault_->setChecked(true);
    v->addWidget(testMode_);
    v->addWidget(isDefault_);
    v->addStretch();
    pages_->insertWidget(1, configure_);
    pages_->removeWidget(old);
    old->deleteLater();
    showStep(1);
}

void AddGatewayDialog::showStep(int s) {
    pages_->setCurrentIndex(s);
    back_->setVisible(s == 1);
    cancel_->setVisible(s == 0);
    next_->setText(s == 0 ? "Next" : "Create " + pay_rules::typeName(type_) + " Gateway");
    next_->setEnabled(s == 1 || !type_.isEmpty());
}

void AddGatewayDialog::create() {
    if (type_.isEmpty()) return setError("Please choose a gateway first");
    pay_rules::NewGateway g;
    g.type = type_;
    g.portfolioName = portfolioName_;
    g.enabled = enabled_->isChecked();
    g.testMode = testMode_->isChecked();
    g.isDefault = isDefault_->isChecked();
    g.merchantId = text(fields_.merchantId);
    g.merchantKey = text(fields_.merchantKey);
    g.passphrase = text(fields_.passphrase);
    next_->setEnabled(false);
    next_->setText("Creating...");
    back_->setEnabled(false);
    setError({});
    save_(pay_rules::createBody(g), [this](const Reply& r) {
        next_->setEnabled(true);
        back_->setEnabled(true);
        next_->setText("Create " + pay_rules::typeName(type_) + " Gateway");
        if (r)
            accept();
        else
            showRefusal(r);
    });
}

EditGatewayDialog::EditGatewayDialog(const QJsonObject& gateway, Save save, QWidget* parent)
    : DialogFrame("Edit Payment Gateway", parent), gateway_(gateway), save_(std::move(save)) {
    setObjectName("editGatewayDialog");
    const QString type = gateway.value("gateway_type").toString();
    setSubtitle("Update your " + type.toUpper() + " gateway configuration");
    resize(520, 600);
    auto* v = body();
    name_ = form::input("My Gateway", "gatewayName");
    name_->setText(gateway.value("gateway_name").toString());
    form::addField(v, "Gateway Name", name_);
    fields_ = addCredentials(v, type, true);
    if (fields_.merchantId) fields_.merchantId->setText(gateway.value("merchant_id").toString());
    placeFieldError("gateway_name", name_);
    if (fields_.merchantId) placeFieldError("merchant_id", fields_.merchantId);
    if (fields_.passphrase && gateway.value("has_passphrase").toBool()) {
        clearPassphrase_ = new QCheckBox("Remove the stored passphrase");
        clearPassphrase_->setObjectName("clearPassphrase");
        v->addWidget(clearPassphrase_);
    }
    testMode_ = new QCheckBox("Test Mode");
    testMode_->setChecked(gateway.value("test_mode").toBool());
    active_ = new QCheckBox("Active");
    active_->setChecked(gateway.value("is_active").toBool());
    isDefault_ = new QCheckBox("Set as Default");
    isDefault_->setChecked(gateway.value("is_default").toBool());
    for (QCheckBox* c : {testMode_, active_, isDefault_})
        v->addWidget(c);
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    update_ = addButton("Update Gateway", "primary");
    update_->setObjectName("updateGateway");
    connect(update_, &QPushButton::clicked, this, &EditGatewayDialog::submit);
}

void EditGatewayDialog::submit() {
    pay_rules::GatewayEdit e;
    e.type = gateway_.value("gateway_type").toString();
    e.name = name_->text();
    e.testMode = testMode_->isChecked();
    e.active = active_->isChecked();
    e.isDefault = isDefault_->isChecked();
    e.merchantId = text(fields_.merchantId);
    e.merchantKey = text(fields_.merchantKey);
    e.passphrase = text(fields_.passphrase);
    e.clearPassphrase = clearPassphrase_ && clearPassphrase_->isChecked();
    update_->setEnabled(false);
    update_->setText("Updating...");
    setError({});
    save_(pay_rules::updateBody(e), [this](const Reply& r) {
        update_->setEnabled(true);
        update_->setText("Update Gateway");
        if (r)
            accept();
        else
            showRefusal(r);
    });
}
