#include "HrDocumentCreateScreen.h"

#include "DraftText.h"
#include "HrRules.h"
#include "RichTextEditor.h"
#include "TemplatePicker.h"
#include "nav/Router.h"
#include "payroll/EmployeePicker.h"
#include "service/AssistantOperations.h"
#include "service/EmployeeOperations.h"
#include "service/HrDocumentOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

HrDocumentCreateScreen::HrDocumentCreateScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("hrDocumentCreateScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Create Document"));
    titles->addWidget(form::line("Draft a document for an employee from a template or by hand"));
    top->addLayout(titles, 1);
    auto* back = form::link("Back to Documents");
    back->setObjectName("backToDocuments");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/hr/documentation"); });
    top->addWidget(back, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* card = form::card();
    auto* c = new QVBoxLayout(card);
    employee_ = new EmployeePicker(app_);
    employee_->setObjectName("documentEmployee");
    employee_->setPlaceholder("Select employee...");
    form::addField(c, "Select Employee", employee_, true);
    connect(employee_, &EmployeePicker::chosen, this, [this](const QString& key) {
        employeeKey_ = key;
        refreshButton();
    });
    type_ = new QComboBox;
    type_->setObjectName("documentType");
    type_->addItem("Select type", QString());
    for (const auto& [key, label] : hr_rules::documentTypes())
        type_->addItem(label, key);
    wheel_guard::install(type_);
    form::addField(c, "Document Type", type_);
    templates_ = new TemplatePicker(app_, "policies");
    templates_->setObjectName("documentTemplate");
    connect(templates_, &TemplatePicker::chosen, this, &HrDocumentCreateScreen::chooseTemplate);
    connect(templates_, &TemplatePicker::loaded, this, [this] { markReady(); });
    connect(templates_, &TemplatePicker::failed, this, [this](const QString& error) {
        banners_->setError(error);
        markReady();
    });
    form::addField(c, "Template (optional)", templates_);
    brief_ = new QPlainTextEdit;
    brief_->setObjectName("documentBrief");
    brief_->setPlaceholderText(
        "effective_date: 2026-05-01\nextra_context: Make it concise, formal, and suitable for "
        "PDF output. Avoid markdown headings.");
    brief_->setFixedHeight(72);
    form::addField(c, "Initial Brief", brief_);
    draft_ = new QPushButton("Generate Draft");
    draft_->setObjectName("generateDraft");
    connect(draft_, &QPushButton::clicked, this, &HrDocumentCreateScreen::generateDraft);
    auto* draftRow = new QHBoxLayout;
    draftRow->addWidget(draft_);
    draftRow->addStretch();
    c->addLayout(draftRow);
    title_ = form::input("Enter document title", "documentTitle");
    connect(title_, &QLineEdit::textChanged, this, &HrDocumentCreateScreen::refreshButton);
    form::addField(c, "Document Title", title_, true);
    body_ = new RichTextEditor("Write or paste your policy content here...");
    connect(body_, &RichTextEditor::changed, this, &HrDocumentCreateScreen::refreshButton);
    form::addField(c, "Document Content", body_, true);
    c->addWidget(
        form::line("Placeholders such as [Employee Name], [Position] and [Start Date] are filled from "
                   "the employee's record when the document is created."));
    unfilled_ = form::text({}, "documentUnfilled");
    unfilled_->setWordWrap(true);
    unfilled_->hide();
    c->addWidget(unfilled_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    send_ = new QPushButton("Send acknowledgment link");
    send_->setObjectName("sendDocument");
    send_->hide();
    connect(send_, &QPushButton::clicked, this, [this] {
        send_->setEnabled(false);
        hr_document_ops::sendPolicy(*app_.service, app_.session->portfolioId(),
                                    created_.value("id").toInteger(), this, [this](const Reply& r) {
                                        send_->setEnabled(true);
                                        if (!r) return banners_->setError(r.error);
                                        banners_->setSuccess("Acknowledgment link sent");
                                    });
    });
    buttons->addWidget(send_);
    create_ = form::primary("Create Document");
    create_->setObjectName("createDocument");
    connect(create_, &QPushButton::clicked, this, &HrDocumentCreateScreen::create);
    buttons->addWidget(create_);
    c->addLayout(buttons);
    v->addWidget(card);
    v->addStretch();
    refreshButton();
}

void HrDocumentCreateScreen::chooseTemplate(const QJsonObject& t) {
    if (title_->text().trimmed().isEmpty()) title_->setText(t.value("title").toString());
    if (body_->isEmpty()) body_->setHtml(t.value("body_html").toString(t.value("body").toString()));
    if (type_->currentIndex() <= 0) {
        const int i = type_->findData(t.value("policy_type").toString());
        if (i > 0) type_->setCurrentIndex(i);
    }
}

void HrDocumentCreateScreen::generateDraft() {
    const QString type = type_->currentData().toString();
    if (employeeKey_.isEmpty() || type.isEmpty())
        return banners_->setError("Employee and document type required");
    const QString label = hr_rules::typeLabel(type);
    const QString name = employee_->buttonText();
    QJsonObject details = draft_text::briefDetails(brief_->toPlainText());
    if (!details.contains("company_name"))
        details.insert("company_name", app_.session->portfolio().value("name").toString());
    const QString prompt =
        "Write a " + label + " for " + name +
        ". Use the placeholders [Employee Name], [Position], [Department], [Start Date] and "
        "[Company Name] where those details belong; the service fills them from the records.";
    draft_->setEnabled(false);
    draft_->setText("Generating...");
    assistant_ops::aiGenerate(
        *app_.service, app_.session->portfolioId(), 0, prompt,
        {{"document_type", type}, {"additional_details", details}}, this,
        [this, label, name](const Reply& r) {
            draft_->setEnabled(true);
            draft_->setText("Generate Draft");
            if (!r)
                return banners_->setError("Drafting needs a language model configured on the server (" +
                                          r.error + "). Choose a template or write the document yourself.");
            const QString content = r.field("content").toString();
            if (content.trimmed().isEmpty()) return banners_->setError("No content generated from AI");
            body_->setHtml(draft_text::draftToHtml(content));
            if (title_->text().trimmed().isEmpty()) title_->setText(label + " - " + name);
            const QJsonValue tokens = r.field("usage").toObject().value("total_tokens");
            banners_->setSuccess(
                "Document generated! Tokens used: " +
                (tokens.isUndefined() ? QStringLiteral("N/A") : tokens.toVariant().toString()) +
                ". Read and edit the draft before you create it.");
        });
}

void HrDocumentCreateScreen::refreshButton() {
    create_->setEnabled(!employeeKey_.isEmpty() && !title_->text().trimmed().isEmpty() && !body_->isEmpty());
}

QString HrDocumentCreateScreen::unfilled() const {
    return unfilled_->isVisible() ? unfilled_->text() : QString();
}

void HrDocumentCreateScreen::create() {
    if (employeeKey_.isEmpty() || title_->text().trimmed().isEmpty())
        return banners_->setError("Employee & Title required");
    create_->setEnabled(false);
    create_->setText(created_.isEmpty() ? "Creating..." : "Updating...");
    const qint64 pid = app_.session->portfolioId();
    // The picker names the employee by its key; the document is stored under the numeric id.
    employee_ops::getEmployee(*app_.service, pid, employeeKey_, this, [this, pid](const Reply& found) {
        const auto finish = [this] {
            create_->setText(created_.isEmpty() ? "Create Document" : "Save Changes");
            refreshButton();
        };
        if (!found) {
            finish();
            return banners_->setError(found.status == 404 ? "Employee not found" : found.error);
        }
        QJsonObject body{{"employee_id", found.field("employee").toObject().value("id")},
                         {"policy_type", type_->currentData().toString()},
                         {"title", title_->text().trimmed()},
                         {"body_html", body_->html()}};
        if (const QJsonObject t = templates_->current(); !t.isEmpty())
            body.insert("template_id", t.value("id"));
        const bool editing = !created_.isEmpty();
        auto saved = [this, finish, editing](const Reply& r) {
            if (!r) {
                finish();
                return banners_->setError(r.error);
            }
            created_ = r.field("policy").toObject();
            finish();
            // What the service stored, placeholders filled, is what the employee will read.
            body_->setHtml(created_.value("body_html").toString());
            const QString missing = hr_rules::unfilledText(created_);
            unfilled_->setText(missing +
                               (missing.isEmpty() ? "" : ". Edit the document before you send it."));
            unfilled_->setVisible(!missing.isEmpty());
            send_->setVisible(true);
            if (editing) return banners_->setSuccess("Document updated");
            banners_->setSuccess(r.field("filed").toBool()
                                     ? "Document created and uploaded to employee profile!"
                                     : r.field("filing_message").toString());
        };
        if (editing)
            hr_document_ops::updatePolicy(*app_.service, pid, created_.value("id").toInteger(), body, this,
                                          std::move(saved));
        else
            hr_document_ops::createPolicy(*app_.service, pid, body, this, std::move(saved));
    });
}
