#include "ServicePlanDialog.h"

#include "nav/AppContext.h"
#include "service/CatalogueOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ServicePlanDialog::ServicePlanDialog(AppContext& app, const QJsonObject& service, QWidget* parent)
    : DialogFrame("Link Service Plan", parent), app_(app), service_(service) {
    setObjectName("servicePlanDialog");
    setMinimumWidth(480);
    const QString name = service.value("name").toString();
    setSubtitle(name.isEmpty() ? "Selected service" : name);
    body()->addWidget(form::line("Choose a hosting service plan to link to this service."));
    choice_ = new QComboBox;
    choice_->setObjectName("servicePlan");
    choice_->setMinimumHeight(38);
    form::addField(body(), "Available Service Plans", choice_);
    count_ = form::text("Loaded Service Plans", "fieldLabel");
    body()->addWidget(count_);
    list_ = new QVBoxLayout;
    body()->addLayout(list_);
    body()->addStretch();
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    link_ = addButton("Link Service Plan", "primary");
    link_->setEnabled(false);
    connect(choice_, &QComboBox::currentIndexChanged, link_,
            [this] { link_->setEnabled(choice_->currentData().toLongLong() > 0); });
    connect(link_, &QPushButton::clicked, this, &ServicePlanDialog::link);
    load();
}

QString ServicePlanDialog::planLabel(const QJsonObject& p) {
    if (!p.value("name").toString().isEmpty()) return p.value("name").toString();
    if (!p.value("panel_plan_name").toString().isEmpty()) return p.value("panel_plan_name").toString();
    return QStringLiteral("Plan %1").arg(p.value("id").toInteger());
}

void ServicePlanDialog::load() {
    choice_->clear();
    choice_->addItem("Loading service plans...", 0);
    catalogue_ops::getHostingManagerServicePlans(*app_.service, this, [this](const Reply& r) {
        choice_->clear();
        choice_->addItem("Select a service plan", 0);
        if (!r) return showRefusal(r);
        plans_ = r.list({"items", "data"});
        count_->setText(QStringLiteral("Loaded Service Plans (%1)").arg(plans_.size()));
        while (QLayoutItem* item = list_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QJsonValue& v : plans_) {
            const QJsonObject p = v.toObject();
            choice_->addItem(form::menuText(planLabel(p)), p.value("id").toInteger());
            QString kind = p.value("billing_cycle").toString();
            if (kind.isEmpty()) kind = p.value("panel_type").toString();
            if (kind.isEmpty()) kind = "Hosting plan";
            if (!p.value("panel_plan_guid").toString().isEmpty())
                kind += " • " + p.value("panel_plan_guid").toString();
            const QString linked = p.value("product_id").toInteger() > 0
                                       ? QStringLiteral("Linked to %1").arg(p.value("product_id").toInteger())
                                       : QStringLiteral("Not linked to a service");
            auto* line = form::text(planLabel(p) + "\n" + kind + "\n" + linked, "muted");
            line->setTextFormat(Qt::PlainText);
            list_->addWidget(line);
        }
    });
}

void ServicePlanDialog::link() {
    const qint64 planId = choice_->currentData().toLongLong();
    if (planId <= 0) return;
    const QString planText = choice_->currentText();
    link_->setEnabled(false);
    link_->setText("Linking...");
    catalogue_ops::linkHostingManagerServicePlan(
        *app_.service, app_.session->portfolioId(), planId, service_.value("id").toInteger(), this,
        [this, planText](const Reply& r) {
            link_->setEnabled(true);
            link_->setText("Link Service Plan");
            if (!r) return showRefusal(r);
            emit linked(QStringLiteral("Linked %1 to %2").arg(service_.value("name").toString(), planText));
            load();
        });
}
