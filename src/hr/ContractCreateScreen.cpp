#include "ContractCreateScreen.h"

#include "DraftStudio.h"
#include "HrRules.h"
#include "RichTextEditor.h"
#include "TemplatePicker.h"
#include "clients/ClientPicker.h"
#include "nav/Router.h"
#include "payroll/EmployeePicker.h"
#include "service/ContractOperations.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The kinds each audience is offered; what the ECT Act keeps on paper (a sale of land, a long lease,
// a will, a bill of exchange) is none of them, and the service refuses it too.
QStringList kinds(const QString& audience) {
    if (audience == "client")
        return {"proposal",          "service_agreement",  "nda",
                "engagement_letter", "project_completion", "welcome_letter"};
    return {"contract", "offer_letter", "promotion_letter", "termination_letter", "probation_completion"};
}
} // namespace

ContractCreateScreen::ContractCreateScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("contractCreateScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Create Contract"));
    titles->addWidget(form::line("Draft a contract from a template or by hand, then send it for signing"));
    top->addLayout(titles, 1);
    auto* back = form::link("Back to Contracts");
    back->setObjectName("backToContracts");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/hr/contracts"); });
    top->addWidget(back, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* card = form::card();
    auto* c = new QVBoxLayout(card);
    audience_ = new QComboBox;
    audience_->setObjectName("contractAudience");
    audience_->addItem("Employee Contract", "employee");
    audience_->addItem("Client Contract", "client");
    wheel_guard::install(audience_);
    form::addField(c, "Contract Audience", audience_);
    party_ = new QStackedWidget;
    employee_ = new EmployeePicker(app_);
    employee_->setObjectName("contractEmployee");
    employee_->setPlaceholder("Select employee...");
    connect(employee_, &EmployeePicker::chosen, this, [this](const QString& key) { employeeKey_ = key; });
    client_ = new ClientPicker(app_);
    client_->setObjectName("contractClient");
    client_->setPlaceholder("Select client...");
    party_->addWidget(employee_);
    party_->addWidget(client_);
    party_->setFixedHeight(employee_->sizeHint().height());
    form::addField(c, "Select Employee or Client", party_, true);
    type_ = new QComboBox;
    type_->setObjectName("contractType");
    wheel_guard::install(type_);
    form::addField(c, "Contract Type", type_, true);
    templates_ = new TemplatePicker(app_, "contracts");
    templates_->setObjectName("contractTemplate");
    connect(templates_, &TemplatePicker::chosen, this, &ContractCreateScreen::chooseTemplate);
    connect(templates_, &TemplatePicker::loaded, this, [this] { markReady(); });
    connect(templates_, &TemplatePicker::failed, this, [this](const QString& error) {
        banners_->setError(error);
        markReady();
    });
    form::addField(c, "Template (optional)", templates_);
    body_ = new RichTextEditor("Write or paste your contract content here...");
    studio_ = new DraftStudio(app_, "contract", body_, banners_, [this] {
        DraftStudio::Subject subject;
        const bool client = audience_->currentData().toString() == "client";
        subject.name = client ? client_->buttonText() : employee_->buttonText();
        if (client ? client_->currentId().isEmpty() : employeeKey_.isEmpty())
            subject.missing = client ? "Client required" : "Employee required";
        subject.typeKey = type_->currentData().toString();
        subject.typeLabel = type_->currentText();
        subject.context << (client ? "Client: " : "Employee: ") + subject.name;
        subject.context << "Title: " + (title_->text().trimmed().isEmpty() ? subject.typeLabel
                                                                           : title_->text().trimmed());
        subject.context << "Contract type: " + subject.typeLabel;
        subject.details.insert("person_type", client ? "client" : "employee");
        return subject;
    });
    connect(studio_, &DraftStudio::drafted, this, [this](const QString& title) {
        if (title_->text().trimmed().isEmpty()) title_->setText(title);
    });
    c->addWidget(studio_);
    title_ = form::input("Enter contract title", "contractTitle");
    form::addField(c, "Contract Title", title_, true);
    form::addField(c, "Contract Content", body_, true);
    c->addWidget(
        form::line("Placeholders such as [Employee Name], [Client Name] and [Start Date] are filled from "
                   "the records when the contract is created. Once sent for signing, a contract is fixed: "
                   "a change makes a new version."));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    create_ = form::primary("Create Contract");
    create_->setObjectName("createContract");
    connect(create_, &QPushButton::clicked, this, &ContractCreateScreen::create);
    buttons->addWidget(create_);
    c->addLayout(buttons);
    v->addWidget(card);
    v->addStretch();
    connect(audience_, &QComboBox::currentIndexChanged, this,
            [this] { setAudience(audience_->currentData().toString()); });
    setAudience(args.location.queryValue("type") == "client" ? "client" : "employee");
}

void ContractCreateScreen::setAudience(const QString& audience) {
    const QSignalBlocker block(audience_);
    audience_->setCurrentIndex(audience == "client" ? 1 : 0);
    party_->setCurrentIndex(audience == "client" ? 1 : 0);
    type_->clear();
    for (const QString& k : kinds(audience))
        type_->addItem(hr_rules::typeLabel(k), k);
}

void ContractCreateScreen::chooseTemplate(const QJsonObject& t) {
    if (title_->text().trimmed().isEmpty()) title_->setText(t.value("title").toString());
    // A draft already written stays.
    if (body_->isEmpty()) body_->setHtml(t.value("body_html").toString(t.value("body").toString()));
}

void ContractCreateScreen::create() {
    const bool client = audience_->currentData().toString() == "client";
    if (client ? client_->currentId().isEmpty() : employeeKey_.isEmpty())
        return banners_->setError(client ? "Client required" : "Employee required");
    if (title_->text().trimmed().isEmpty()) return banners_->setError("Title required");
    QJsonObject body{{"contract_type", type_->currentData().toString()},
                     {"title", title_->text().trimmed()},
                     {"body_html", body_->html()}};
    if (const QJsonObject t = templates_->current(); !t.isEmpty()) body.insert("template_id", t.value("id"));
    create_->setEnabled(false);
    create_->setText("Creating...");
    if (client) {
        bool numeric = false;
        const qint64 id = client_->currentId().toLongLong(&numeric);
        body.insert("client_id", numeric ? QJsonValue(id) : QJsonValue(client_->currentId()));
        return send(body);
    }
    // The picker names the employee by its key; the contract is stored under the numeric id.
    employee_ops::getEmployee(*app_.service, app_.session->portfolioId(), employeeKey_, this,
                              [this, body](const Reply& found) mutable {
                                  if (!found) {
                                      create_->setEnabled(true);
                                      create_->setText("Create Contract");
                                      return banners_->setError(found.status == 404 ? "Employee not found"
                                                                                    : found.error);
                                  }
                                  body.insert("employee_id", found.field("employee").toObject().value("id"));
                                  send(body);
                              });
}

void ContractCreateScreen::send(QJsonObject body) {
    contract_ops::createContract(
        *app_.service, app_.session->portfolioId(), body, this, [this](const Reply& r) {
            create_->setEnabled(true);
            create_->setText("Create Contract");
            if (!r) return banners_->setError(r.error);
            if (app_.notices) {
                if (r.field("filed").isBool() && !r.field("filed").toBool())
                    app_.notices->notify("Contract created", r.field("filing_message").toString());
                else
                    app_.notices->status(r.field("contract").toObject().value("client_id").isNull()
                                             ? "Employee contract created and uploaded to employee profile"
                                             : "Client contract created",
                                         Notices::Kind::Success);
            }
            app_.router->navigate("/hr/contracts");
        });
}
