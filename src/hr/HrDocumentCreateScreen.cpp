#include "HrDocumentCreateScreen.h"

#include "DraftStudio.h"
#include "HrRules.h"
#include "RichTextEditor.h"
#include "TemplatePicker.h"
#include "nav/Router.h"
#include "payroll/EmployeePicker.h"
#include "service/EmployeeOperations.h"
#include "service/HrDocumentOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
const QStringList kCaptions = {"Select employee", "Choose generation method", "Edit document content",
                               "Review and confirm"};

QHBoxLayout* navigation(QPushButton* back, QPushButton* next) {
    auto* row = new QHBoxLayout;
    if (back) row->addWidget(back);
    row->addStretch();
    if (next) row->addWidget(next);
    return row;
}
} // namespace

HrDocumentCreateScreen::HrDocumentCreateScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("hrDocumentCreateScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Create Document"));
    titles->addWidget(form::line("AI-assisted document drafting and preview"));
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
    stepTitle_ = form::text({}, "documentStep");
    c->addWidget(stepTitle_);
    stepCaption_ = form::line({});
    c->addWidget(stepCaption_);
    stack_ = new QStackedWidget;
    c->addWidget(stack_);

    // Step 1: who the document is for.
    auto* one = new QWidget;
    auto* o = new QVBoxLayout(one);
    o->addWidget(form::text("Step 1: Employee Selection"));
    o->addWidget(form::line("Choose who this document is for"));
    employee_ = new EmployeePicker(app_);
    employee_->setObjectName("documentEmployee");
    employee_->setPlaceholder("Select employee...");
    form::addField(o, "Select Employee", employee_, true);
    o->addWidget(form::line("Choose the employee this document will be issued to"));
    type_ = new QComboBox;
    type_->setObjectName("documentType");
    type_->addItem("Select type", QString());
    for (const auto& [key, label] : hr_rules::documentTypes())
        type_->addItem(label, key);
    wheel_guard::install(type_);
    form::addField(o, "Document Type (Optional)", type_);
    o->addWidget(form::line("Auto-filled when you select AI generation or template"));
    next_ = form::primary("Next: Choose Method →");
    next_->setObjectName("toMethod");
    connect(next_, &QPushButton::clicked, this, [this] { goToStep(2); });
    o->addLayout(navigation(nullptr, next_));
    connect(employee_, &EmployeePicker::chosen, this, [this](const QString& key) {
        employeeKey_ = key;
        refreshButton();
    });
    stack_->addWidget(one);

    // Step 2: a template, or a draft from a brief refined in conversation.
    auto* two = new QWidget;
    auto* t = new QVBoxLayout(two);
    t->addWidget(form::text("Document AI"));
    t->addWidget(form::line("Draft and refine in one place"));
    templates_ = new TemplatePicker(app_, "policies");
    templates_->setObjectName("documentTemplate");
    connect(templates_, &TemplatePicker::chosen, this, &HrDocumentCreateScreen::chooseTemplate);
    connect(templates_, &TemplatePicker::loaded, this, [this] { markReady(); });
    connect(templates_, &TemplatePicker::failed, this, [this](const QString& error) {
        banners_->setError(error);
        markReady();
    });
    form::addField(t, "Template (optional)", templates_);
    body_ = new RichTextEditor("Write or paste your policy content here...");
    signing_ = new QCheckBox("Include signing section");
    signing_->setObjectName("includeSigning");
    studio_ = new DraftStudio(app_, "document", body_, banners_, [this] {
        DraftStudio::Subject subject;
        const QString type = type_->currentData().toString();
        if (employeeKey_.isEmpty() || type.isEmpty()) subject.missing = "Employee and document type required";
        subject.name = employee_->buttonText();
        subject.typeKey = type;
        subject.typeLabel = hr_rules::typeLabel(type);
        if (!employeeKey_.isEmpty()) subject.context << "Employee: " + subject.name;
        if (!title_->text().trimmed().isEmpty()) subject.context << "Title: " + title_->text().trimmed();
        if (!type.isEmpty()) subject.context << "Document type: " + subject.typeLabel;
        if (signing_->isChecked()) subject.details.insert("include_signing_section", true);
        return subject;
    });
    connect(studio_, &DraftStudio::drafted, this, [this](const QString& title) {
        if (title_->text().trimmed().isEmpty()) title_->setText(title);
    });
    t->addWidget(signing_);
    t->addWidget(studio_);
    auto* back2 = form::link("← Back");
    connect(back2, &QPushButton::clicked, this, [this] { goToStep(1); });
    auto* skip = form::primary("Open Rich Editor →");
    skip->setObjectName("toEditor");
    connect(skip, &QPushButton::clicked, this, [this] { goToStep(3); });
    t->addLayout(navigation(back2, skip));
    stack_->addWidget(two);

    // Step 3: the title and the body in the rich-text editor.
    auto* three = new QWidget;
    auto* e = new QVBoxLayout(three);
    e->addWidget(form::text("Step 3: Edit Document Content"));
    e->addWidget(form::line("Add title and write the document content"));
    title_ = form::input("Enter document title", "documentTitle");
    connect(title_, &QLineEdit::textChanged, this, &HrDocumentCreateScreen::refreshButton);
    form::addField(e, "Document Title", title_, true);
    connect(body_, &RichTextEditor::changed, this, &HrDocumentCreateScreen::refreshButton);
    form::addField(e, "Document Content", body_, true);
    e->addWidget(
        form::line("Placeholders such as [Employee Name], [Position] and [Start Date] are filled from "
                   "the employee's record when the document is created."));
    auto* back3 = form::link("← Back");
    connect(back3, &QPushButton::clicked, this, [this] { goToStep(2); });
    review_ = form::primary("Next: Review →");
    review_->setObjectName("toReview");
    connect(review_, &QPushButton::clicked, this, [this] { goToStep(4); });
    e->addLayout(navigation(back3, review_));
    stack_->addWidget(three);

    // Step 4: what will be created, then what was stored, before it is sent.
    auto* four = new QWidget;
    auto* r = new QVBoxLayout(four);
    r->addWidget(form::text("Review Your Document"));
    r->addWidget(form::line("Please review the details before creating"));
    summary_ = form::text({}, "documentSummary");
    summary_->setWordWrap(true);
    r->addWidget(summary_);
    preview_ = new QTextBrowser;
    preview_->setObjectName("documentPreview");
    preview_->setOpenLinks(false);
    preview_->setMinimumHeight(260);
    r->addWidget(preview_);
    unfilled_ = form::text({}, "documentUnfilled");
    unfilled_->setWordWrap(true);
    unfilled_->hide();
    r->addWidget(unfilled_);
    auto* back4 = form::link("← Back to Edit");
    connect(back4, &QPushButton::clicked, this, [this] { goToStep(3); });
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
    create_ = form::primary("Create Document");
    create_->setObjectName("createDocument");
    connect(create_, &QPushButton::clicked, this, &HrDocumentCreateScreen::create);
    auto* buttons = navigation(back4, send_);
    buttons->addWidget(create_);
    r->addLayout(buttons);
    stack_->addWidget(four);

    v->addWidget(card);
    v->addStretch();
    goToStep(1);
}

void HrDocumentCreateScreen::goToStep(int step) {
    step = std::clamp(step, 1, 4);
    stack_->setCurrentIndex(step - 1);
    stepTitle_->setText(QStringLiteral("Create Document - Step %1 of 4").arg(step));
    stepCaption_->setText(kCaptions.at(step - 1));
    if (step == 4) {
        summary_->setText("Employee: " + employee_->buttonText() + "\nTitle: " + title_->text().trimmed());
        // Shown as Qt's rich text, which runs no script; the service cleans it again when stored.
        preview_->setHtml(body_->html());
    }
    refreshButton();
}

int HrDocumentCreateScreen::step() const {
    return stack_->currentIndex() + 1;
}

void HrDocumentCreateScreen::chooseTemplate(const QJsonObject& t) {
    if (title_->text().trimmed().isEmpty()) title_->setText(t.value("title").toString());
    if (body_->isEmpty()) body_->setHtml(t.value("body_html").toString(t.value("body").toString()));
    if (type_->currentIndex() <= 0) {
        const int i = type_->findData(t.value("policy_type").toString());
        if (i > 0) type_->setCurrentIndex(i);
    }
}

void HrDocumentCreateScreen::refreshButton() {
    next_->setEnabled(!employeeKey_.isEmpty());
    review_->setEnabled(!title_->text().trimmed().isEmpty() && !body_->isEmpty());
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
            preview_->setHtml(created_.value("body_html").toString());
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
