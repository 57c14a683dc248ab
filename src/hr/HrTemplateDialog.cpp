#include "HrTemplateDialog.h"

#include "DraftText.h"
#include "RichTextEditor.h"
#include "service/AssistantOperations.h"
#include "service/HrDocumentOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The types the drafting is offered per kind, key and label.
QList<QPair<QString, QString>> generatedTypes(const QString& kind) {
    if (kind == "contracts")
        return {{"employment_contract", "Employment Contract"},
                {"service_agreement", "Service Agreement"},
                {"nda", "Non-Disclosure Agreement"},
                {"offer_letter", "Offer Letter"},
                {"independent_contractor", "Independent Contractor Agreement"},
                {"consulting_agreement", "Consulting Agreement"}};
    return {{"code_of_conduct", "Code of Conduct"},
            {"disciplinary_policy", "Disciplinary Policy"},
            {"leave_policy", "Leave Policy"},
            {"remote_work_policy", "Remote Work Policy"},
            {"health_safety_policy", "Health & Safety Policy"},
            {"harassment_policy", "Anti-Harassment Policy"},
            {"data_protection_policy", "Data Protection Policy"},
            {"expense_policy", "Expense Policy"}};
}

const QStringList kProgress = {"Thinking...", "Generating...", "Organizing...", "Finalizing..."};

QPushButton* methodCard(const QString& title, const QString& tagline, const QString& text,
                        const QString& feature, const QString& action) {
    auto* card = new QPushButton(title + "\n" + tagline + "\n\n" + text + "\n\n" + feature + "\n\n" + action);
    card->setMinimumHeight(150);
    card->setStyleSheet("text-align: left; padding: 14px;");
    return card;
}
} // namespace

HrTemplateDialog::HrTemplateDialog(AppContext& app, const QString& kind, const QJsonObject& existing,
                                   QWidget* parent)
    : DialogFrame(
          QStringLiteral("%1 %2 Template")
              .arg(existing.isEmpty() ? "Create" : "Edit", kind == "contracts" ? "Contract" : "Policy"),
          parent),
      app_(app), kind_(kind), id_(existing.value("id").toInteger()) {
    setObjectName("hrTemplateDialog");
    const QString word = kind == "contracts" ? "contract" : "policy";
    stack_ = new QStackedWidget;
    DialogFrame::body()->addWidget(stack_);

    // Step 1: how the template is made.
    auto* one = new QWidget;
    auto* o = new QVBoxLayout(one);
    o->addWidget(form::text("How would you like to create this template?"));
    o->addWidget(form::line("Choose AI generation for quick setup or start from scratch for full control"));
    auto* cards = new QHBoxLayout;
    auto* ai =
        methodCard("AI Generator", "Powered by advanced AI",
                   "Generate professional, compliant templates instantly with AI assistance tailored to "
                   "your needs",
                   "Fast & Intelligent", "Choose AI Generation →");
    ai->setObjectName("chooseAi");
    connect(ai, &QPushButton::clicked, this, [this] { goToStep(2); });
    auto* blank = methodCard("Start from Scratch", "Full manual control",
                             "Write your own template content from the beginning with complete customization "
                             "freedom",
                             "Full Customization", "Start Blank →");
    blank->setObjectName("startBlank");
    connect(blank, &QPushButton::clicked, this, [this] {
        type_->setCurrentIndex(0);
        goToStep(3);
    });
    cards->addWidget(ai);
    cards->addWidget(blank);
    o->addLayout(cards);
    o->addStretch();
    stack_->addWidget(one);

    // Step 2: the drafting, from a type and the details given.
    auto* two = new QWidget;
    auto* t = new QVBoxLayout(two);
    t->addWidget(form::text("AI Template Generation"));
    t->addWidget(form::line("Provide details and let AI create a professional template for you"));
    type_ = new QComboBox;
    type_->setObjectName("generatedType");
    type_->addItem("Select " + word + " type", QString());
    for (const auto& [key, label] : generatedTypes(kind))
        type_->addItem(label, key);
    wheel_guard::install(type_);
    form::addField(t, QString(kind == "contracts" ? "Contract" : "Policy") + " Type", type_, true);
    t->addWidget(form::line("Select the type of " + word + " to generate"));
    details_ = new QPlainTextEdit;
    details_->setObjectName("generatedDetails");
    details_->setPlaceholderText("Add specific details for this template...\n\nExample:\nNotice Period: 30 "
                                 "days\nProbation Period: 3 months\nWorking Hours: 9am-5pm");
    form::addField(t, "Additional Details (Optional)", details_);
    t->addWidget(form::line("Add any specific requirements or context for the template"));
    auto* row = new QHBoxLayout;
    auto* back = form::link("← Back");
    connect(back, &QPushButton::clicked, this, [this] { goToStep(1); });
    row->addWidget(back);
    row->addStretch();
    generate_ = form::primary("Generate with AI");
    generate_->setObjectName("generateTemplate");
    connect(generate_, &QPushButton::clicked, this, &HrTemplateDialog::generate);
    // While drafting, the button names what is going on, in turn, and stays on the last.
    progress_.setInterval(1500);
    connect(&progress_, &QTimer::timeout, this, [this] {
        if (progressStep_ + 1 < kProgress.size())
            generate_->setText(kProgress.at(++progressStep_));
        else
            progress_.stop();
    });
    row->addWidget(generate_);
    t->addLayout(row);
    stack_->addWidget(two);

    // Step 3: the template itself.
    auto* three = new QWidget;
    auto* f = new QVBoxLayout(three);
    f->setContentsMargins(0, 0, 0, 0);
    f->addWidget(form::text("Template Details"));
    f->addWidget(form::line("Fill in the template information and content"));
    if (kind == "contracts") {
        orientation_ = new QComboBox;
        orientation_->addItem("Portrait", "portrait");
        orientation_->addItem("Landscape", "landscape");
        orientation_->setCurrentIndex(existing.value("default_orientation").toString() == "landscape" ? 1
                                                                                                      : 0);
        wheel_guard::install(orientation_);
        form::addField(f, "Orientation", orientation_);
        f->addWidget(form::line("Page orientation for printing"));
    } else {
        policyType_ = form::input("e.g., code_of_conduct", "templateType");
        policyType_->setText(existing.value("policy_type").toString());
        form::addField(f, "Policy Type", policyType_);
        f->addWidget(form::line("Internal policy identifier"));
    }
    title_ = form::input("e.g., Employee Code of Conduct", "templateTitle");
    title_->setText(existing.value("title").toString());
    form::addField(f, "Title", title_, true);
    f->addWidget(form::line("Display name of the template"));
    placeFieldError("title", title_);
    body_ = new RichTextEditor("Enter your template content here...");
    body_->setHtml(existing.value("body_html").toString(existing.value("body").toString()));
    form::addField(f, "Body Content", body_, true);
    f->addWidget(form::line("Use the editor toolbar to format your template content"));
    placeFieldError("body_html", body_);
    back3_ = form::link("← Back");
    connect(back3_, &QPushButton::clicked, this, [this] { goToStep(type_->currentIndex() > 0 ? 2 : 1); });
    f->addWidget(back3_, 0, Qt::AlignLeft);
    stack_->addWidget(three);

    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    save_ = addButton(existing.isEmpty() ? "Create Template" : "Save Changes", "primary");
    save_->setObjectName("saveTemplate");
    connect(save_, &QPushButton::clicked, this, &HrTemplateDialog::save);
    resize(760, 640);
    goToStep(existing.isEmpty() ? 1 : 3);
}

void HrTemplateDialog::goToStep(int step) {
    const QString kind = kind_ == "contracts" ? "Contract" : "Policy";
    const bool editing = id_ != 0;
    setWindowTitle(editing ? "Edit " + kind + " Template"
                           : QStringLiteral("Create %1 Template - Step %2 of 3").arg(kind).arg(step));
    setSubtitle(editing     ? "Update the template content."
                : step == 1 ? "Choose creation method"
                : step == 2 ? "AI will generate the template"
                            : "Review and finalize");
    stack_->setCurrentIndex(step - 1);
    save_->setVisible(step == 3);
    back3_->setVisible(!editing);
}

int HrTemplateDialog::step() const {
    return stack_->currentIndex() + 1;
}

void HrTemplateDialog::generate() {
    const QString type = type_->currentData().toString();
    if (type.isEmpty()) return setError("Template type required");
    setError({});
    const QJsonObject person{{"first_name", "[Employee First Name]"},
                             {"last_name", "[Employee Last Name]"},
                             {"email", "[employee@example.com]"},
                             {"phone", "[Phone Number]"},
                             {"role", "[Job Title/Position]"},
                             {"department", "[Department]"},
                             {"employee_id", "[Employee ID]"},
                             {"start_date", "[Start Date]"},
                             {"amount", "[Salary/Amount]"},
                             {"address", "[Address]"},
                             {"city", "[City]"},
                             {"country", "South Africa"}};
    const QString label = type_->currentText();
    const QString prompt =
        "Write a reusable " + label +
        " template for a South African business. Keep every detail of a person as a bracketed "
        "placeholder such as [Employee Name] or [Start Date]." +
        (details_->toPlainText().trimmed().isEmpty()
             ? QString()
             : "\n\nAdditional details:\n" + details_->toPlainText().trimmed());
    generate_->setEnabled(false);
    progressStep_ = 0;
    generate_->setText(kProgress.first());
    progress_.start();
    assistant_ops::aiGenerate(
        *app_.service, app_.session->portfolioId(), 0, prompt,
        {{"person_type", kind_ == "contracts" ? "template" : "employee"},
         {"document_type", type},
         {"person", person},
         {"additional_details", draft_text::briefDetails(details_->toPlainText())},
         {"extra_context", details_->toPlainText()}},
        this, [this, type, label](const Reply& r) {
            progress_.stop();
            generate_->setEnabled(true);
            generate_->setText("Generate with AI");
            if (!r)
                return setError("Generating a template needs a language model configured on the server (" +
                                r.error + "). Start from scratch instead.");
            const QString content = r.field("content").toString();
            if (content.trimmed().isEmpty()) return setError("No content generated from AI");
            body_->setHtml(draft_text::draftToHtml(content));
            if (title_->text().trimmed().isEmpty()) title_->setText(label);
            if (policyType_) policyType_->setText(type);
            const QJsonValue tokens = r.field("usage").toObject().value("total_tokens");
            goToStep(3);
            setSubtitle("Template generated! Tokens used: " +
                        (tokens.isUndefined() ? QStringLiteral("N/A") : tokens.toVariant().toString()));
        });
}

void HrTemplateDialog::save() {
    if (title_->text().trimmed().isEmpty()) return setError("Title required");
    QJsonObject body{{"title", title_->text().trimmed()}, {"body_html", body_->html()}};
    if (orientation_) body.insert("default_orientation", orientation_->currentData().toString());
    if (policyType_) body.insert("policy_type", policyType_->text().trimmed());
    const qint64 pid = app_.session->portfolioId();
    const QString label = save_->text();
    save_->setEnabled(false);
    save_->setText(id_ ? "Updating..." : "Creating...");
    auto done = [this, label](const Reply& r) {
        save_->setEnabled(true);
        save_->setText(label);
        if (!r) return showRefusal(r);
        emit saved();
        accept();
    };
    if (id_)
        hr_document_ops::updateTemplate(*app_.service, pid, kind_, id_, body, this, std::move(done));
    else
        hr_document_ops::createTemplate(*app_.service, pid, kind_, body, this, std::move(done));
}
