#include "ServiceDialog.h"
#include "TimeScale.h"

#include "CatalogueRules.h"
#include "Money.h"
#include "nav/AppContext.h"
#include "service/CatalogueOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QComboBox* choice(const QString& objectName, const QList<QPair<QString, QString>>& items) {
    auto* c = new QComboBox;
    c->setObjectName(objectName);
    c->setMinimumHeight(38);
    for (const auto& [value, text] : items)
        c->addItem(text, value);
    return c;
}
} // namespace

ServiceDialog::ServiceDialog(AppContext& app, const QJsonArray& groups, const QJsonObject& service,
                             QWidget* parent)
    : DialogFrame(service.isEmpty() ? "Add New Service" : "Edit Service", parent), app_(app),
      service_(service) {
    const bool editing = !service.isEmpty();
    setObjectName(editing ? "editServiceDialog" : "addServiceDialog");
    setSubtitle(editing ? "Update service or product details" : "Create a new product or service");
    setMinimumWidth(520);
    resize(560, 680);
    auto* v = DialogFrame::body();

    v->addWidget(form::text("Basic Information", "cardTitle"));
    name_ = form::input("e.g. Web Development, Consulting", "serviceName");
    name_->setMaxLength(255);
    form::addField(v, "Service Name", name_, true);
    description_ = new QPlainTextEdit;
    description_->setObjectName("serviceDescription");
    description_->setPlaceholderText("Describe your service or product...");
    description_->setFixedHeight(72);
    form::addField(v, "Description", description_);

    v->addWidget(form::text("Pricing", "cardTitle"));
    auto* priceRow = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    price_ = form::input("0.00", "unitPrice");
    form::addField(left, "Unit Price", price_, true);
    auto* right = new QVBoxLayout;
    currency_ = choice("currency", {{"ZAR", "ZAR - South African Rand"},
                                    {"USD", "USD - US Dollar"},
                                    {"EUR", "EUR - Euro"},
                                    {"GBP", "GBP - British Pound"}});
    form::addField(right, "Currency", currency_);
    priceRow->addLayout(left, 1);
    priceRow->addLayout(right, 1);
    v->addLayout(priceRow);
    auto* billingRow = new QHBoxLayout;
    auto* bl = new QVBoxLayout;
    billing_ = choice("billingType", {{"one_off", "Once-off Payment"}, {"recurring", "Recurring Payment"}});
    form::addField(bl, "Billing Type", billing_);
    auto* periodBox = new QWidget;
    auto* pl = new QVBoxLayout(periodBox);
    pl->setContentsMargins(0, 0, 0, 0);
    period_ = choice("billingPeriod", {{"monthly", "Monthly"}, {"yearly", "Yearly"}});
    form::addField(pl, "Billing Period", period_);
    billingRow->addLayout(bl, 1);
    billingRow->addWidget(periodBox, 1);
    v->addLayout(billingRow);
    connect(billing_, &QComboBox::currentIndexChanged, periodBox,
            [this, periodBox] { periodBox->setVisible(billing_->currentData().toString() == "recurring"); });

    v->addWidget(form::text("Organization", "cardTitle"));
    group_ = choice("category", {{"", "Select category"}, {"new", "Create New Category"}});
    for (const QJsonValue& g : groups)
        addGroup(g.toObject());
    form::addField(v, "Category", group_);
    if (groups.isEmpty())
        v->addWidget(form::text(QStringLiteral("No categories available. %1")
                                    .arg(editing ? "Create a category now or leave ungrouped."
                                                 : "Create a category now or continue without one."),
                                "muted"));
    auto* newLink = form::link("or create a new category");
    v->addWidget(newLink, 0, Qt::AlignLeft);
    newGroup_ = form::card();
    auto* ng = new QVBoxLayout(newGroup_);
    ng->setContentsMargins(14, 12, 14, 12);
    ng->addWidget(form::text("New Category", "fieldLabel"));
    newGroupName_ = form::input("Category name", "newCategoryName");
    newGroupDescription_ = form::input("Description (optional)", "newCategoryDescription");
    auto* createGroupButton = form::primary("Create & Select");
    createGroupButton->setObjectName("createAndSelect");
    ng->addWidget(newGroupName_);
    ng->addWidget(newGroupDescription_);
    ng->addWidget(createGroupButton, 0, Qt::AlignLeft);
    newGroup_->hide();
    v->addWidget(newGroup_);
    connect(newLink, &QPushButton::clicked, newGroup_,
            [this] { newGroup_->setVisible(!newGroup_->isVisible()); });
    connect(group_, &QComboBox::currentIndexChanged, this, [this] {
        if (group_->currentData().toString() == "new") {
            newGroup_->show();
            group_->setCurrentIndex(0);
        }
    });
    connect(createGroupButton, &QPushButton::clicked, this,
            [this] { createGroup(newGroupName_->text(), newGroupDescription_->text()); });
    sku_ = form::input("e.g. SRV-001", "sku");
    sku_->setMaxLength(100);
    form::addField(v, "SKU / Code", sku_);
    v->addWidget(form::text("Stock keeping unit (optional)", "muted"));

    v->addWidget(form::text("Status", "cardTitle"));
    active_ = new QCheckBox("Active Service");
    active_->setObjectName("activeService");
    active_->setChecked(true);
    v->addWidget(active_);
    v->addWidget(form::text(
        editing ? "Service is available for use" : "Make this service available immediately", "muted"));
    v->addStretch();

    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    placeFieldError("name", name_);
    placeFieldError("unit_price", price_);
    placeFieldError("sku", sku_);
    save_ = addButton(editing ? "Save Changes" : "Create Service", "primary");
    save_->setObjectName("saveService");
    connect(save_, &QPushButton::clicked, this, &ServiceDialog::save);
    connect(name_, &QLineEdit::textChanged, save_,
            [this](const QString& t) { save_->setEnabled(!t.trimmed().isEmpty()); });

    if (editing) {
        name_->setText(service.value("name").toString());
        description_->setPlainText(service.value("description").toString());
        if (const auto price = Money::fromJson(service.value("unit_price"))) price_->setText(price->plain());
        currency_->setCurrentIndex(
            std::max(0, currency_->findData(service.value("currency").toString("ZAR"))));
        billing_->setCurrentIndex(
            std::max(0, billing_->findData(service.value("billing_type").toString("one_off"))));
        period_->setCurrentIndex(
            std::max(0, period_->findData(service.value("billing_period").toString("monthly"))));
        const qint64 group = service.value("category_id").toInteger();
        group_->setCurrentIndex(group > 0 ? std::max(0, group_->findData(QString::number(group))) : 0);
        sku_->setText(service.value("sku").toString());
        active_->setChecked(catalogue_rules::flag(service.value("is_active")));
    }
    periodBox->setVisible(billing_->currentData().toString() == "recurring");
    save_->setEnabled(!name_->text().trimmed().isEmpty());
}

void ServiceDialog::addGroup(const QJsonObject& g) {
    const QString name = g.value("name").toString();
    group_->addItem(catalogue_rules::groupIcon(name), form::menuText(name),
                    QString::number(g.value("id").toInteger()));
}

QJsonObject ServiceDialog::body() const {
    catalogue_rules::ServiceForm f;
    f.name = name_->text();
    f.description = description_->toPlainText();
    f.price = price_->text();
    f.currency = currency_->currentData().toString();
    f.sku = sku_->text();
    f.recurring = billing_->currentData().toString() == "recurring";
    f.period = period_->currentData().toString();
    f.active = active_->isChecked();
    f.category = group_->currentData().toString();
    return catalogue_rules::serviceBody(f);
}

void ServiceDialog::createGroup(const QString& name, const QString& description) {
    if (name.trimmed().isEmpty()) return;
    setError({});
    catalogue_ops::createCategory(*app_.service, app_.session->portfolioId(),
                                  {{"name", name.trimmed()}, {"description", description.trimmed()}}, this,
                                  [this](const Reply& r) {
                                      if (!r) return showRefusal(r);
                                      const QJsonObject group = r.payload.value("category").toObject();
                                      if (group.isEmpty())
                                          return setError("No category data returned from server");
                                      addGroup(group);
                                      group_->setCurrentIndex(group_->count() - 1);
                                      newGroupName_->clear();
                                      newGroupDescription_->clear();
                                      newGroup_->hide();
                                      emit groupCreated(group);
                                  });
}

void ServiceDialog::save() {
    if (name_->text().trimmed().isEmpty()) return;
    const bool editing = !service_.isEmpty();
    const QJsonObject sent = body();
    setError({});
    save_->setEnabled(false);
    save_->setText(editing ? "Saving..." : "Creating...");
    const qint64 pid = app_.session->portfolioId();
    auto done = [this, editing, sent](const Reply& r) {
        save_->setEnabled(true);
        save_->setText(editing ? "Save Changes" : "Create Service");
        if (!r) return showRefusal(r);
        const QJsonObject product = r.payload.value("product").toObject();
        if (!editing && product.isEmpty()) return setError("No product data returned from server");
        QJsonObject shown = service_;
        for (auto it = sent.begin(); it != sent.end(); ++it)
            shown.insert(it.key(), it.value());
        emit saved(product.isEmpty() ? shown : product);
        if (editing) return accept();
        setSubtitle("Product created");
        QTimer::singleShot(timing::scaled(800), this, &QDialog::accept);
    };
    if (editing)
        catalogue_ops::updateProduct(*app_.service, pid, service_.value("id").toInteger(), sent, this, done);
    else
        catalogue_ops::createProduct(*app_.service, pid, sent, this, done);
}
