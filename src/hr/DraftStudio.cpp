#include "DraftStudio.h"

#include "DraftText.h"
#include "RichTextEditor.h"
#include "service/AssistantOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
QHBoxLayout* row(QPushButton* button) {
    auto* r = new QHBoxLayout;
    r->addWidget(button);
    r->addStretch();
    return r;
}
} // namespace

DraftStudio::DraftStudio(AppContext& app, const QString& noun, RichTextEditor* body, StatusBanners* banners,
                         std::function<Subject()> subject, QWidget* parent)
    : QWidget(parent), app_(app), noun_(noun), body_(body), banners_(banners), subject_(std::move(subject)) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    brief_ = new QPlainTextEdit;
    brief_->setObjectName(noun + "Brief");
    brief_->setPlaceholderText(
        noun == "contract"
            ? "start_date: 2027-03-01\nsalary: R 18 500\nbenefits: medical aid\nextra_context: "
              "formal, suitable for PDF output"
            : "effective_date: 2026-05-01\nextra_context: Make it concise, formal, and "
              "suitable for PDF output. Avoid markdown headings.");
    brief_->setFixedHeight(72);
    form::addField(v, "Initial Brief", brief_);
    draft_ = new QPushButton("Generate Draft");
    draft_->setObjectName("generateDraft");
    connect(draft_, &QPushButton::clicked, this, &DraftStudio::generate);
    v->addLayout(row(draft_));
    conversation_ = new QPlainTextEdit;
    conversation_->setObjectName(noun + "Conversation");
    conversation_->setReadOnly(true);
    conversation_->setFixedHeight(110);
    conversation_->setPlaceholderText(
        "Start with a " + noun +
        " type, add a short brief, and generate the first draft. After that, ask "
        "for changes here and watch the preview update.");
    form::addField(v, "Conversation", conversation_);
    request_ = new QPlainTextEdit;
    request_->setObjectName(noun + "Request");
    request_->setFixedHeight(60);
    request_->setPlaceholderText(noun == "contract"
                                     ? "Example: make the payment terms clearer, shorten the "
                                       "introduction, and keep the tone formal."
                                     : "Example: shorten the introduction, add a clearer effective "
                                       "date paragraph, and keep the tone formal.");
    form::addField(v, "Ask For Changes", request_);
    apply_ = new QPushButton("Apply Changes");
    apply_->setObjectName("applyChanges");
    connect(apply_, &QPushButton::clicked, this, &DraftStudio::applyChanges);
    v->addLayout(row(apply_));
}

void DraftStudio::talk(const QString& who, const QString& text) {
    conversation_->appendPlainText(who + ": " + text);
}

void DraftStudio::generate() {
    const Subject s = subject_();
    if (!s.missing.isEmpty()) return banners_->setError(s.missing);
    QJsonObject details = draft_text::briefDetails(brief_->toPlainText());
    if (!details.contains("company_name"))
        details.insert("company_name", app_.session->portfolio().value("name").toString());
    for (auto it = s.details.begin(); it != s.details.end(); ++it)
        if (!details.contains(it.key())) details.insert(it.key(), it.value());
    const QString prompt =
        "Write a " + s.typeLabel + " for " + s.name +
        ". Use bracketed placeholders such as [Employee Name], [Client Name], [Position], "
        "[Start Date] and [Company Name] where those details belong; the service fills them "
        "from the records.";
    talk("You", brief_->toPlainText().trimmed().isEmpty() ? "Create a " + s.typeLabel + " for " + s.name + "."
                                                          : brief_->toPlainText().trimmed());
    draft_->setEnabled(false);
    draft_->setText("Generating...");
    const QString title = s.typeLabel + " - " + s.name;
    assistant_ops::aiGenerate(
        *app_.service, app_.session->portfolioId(), 0, prompt,
        {{"document_type", s.typeKey}, {"additional_details", details}}, this, [this, title](const Reply& r) {
            draft_->setEnabled(true);
            draft_->setText("Generate Draft");
            if (!r)
                return banners_->setError("Drafting needs a language model configured on the server (" +
                                          r.error + "). Choose a template or write the " + noun_ +
                                          " yourself.");
            const QString content = r.field("content").toString();
            if (content.trimmed().isEmpty()) return banners_->setError("No content generated from AI");
            body_->setHtml(draft_text::draftToHtml(content));
            talk("AI", "Draft created. Review the live preview and ask for changes on the left.");
            emit drafted(title);
            const QJsonValue tokens = r.field("usage").toObject().value("total_tokens");
            banners_->setSuccess(
                (noun_ == "contract" ? "Contract" : "Document") + QString(" generated! Tokens used: ") +
                (tokens.isUndefined() ? QStringLiteral("N/A") : tokens.toVariant().toString()) +
                ". Read and edit the draft before you create it.");
        });
}

void DraftStudio::applyChanges() {
    if (body_->isEmpty()) return banners_->setError("Generate a " + noun_ + " draft first");
    const QString request = request_->toPlainText().trimmed();
    if (request.isEmpty()) return banners_->setError("Enter an adjustment request first");
    const Subject s = subject_();
    const QString editor = noun_ == "contract" ? "a contract" : "an HR document";
    const QString prompt =
        "You are " + editor + " editor. Rewrite the " + noun_ +
        " according to the user request. Return only the final " + noun_ +
        " body text with no commentary, no code fences, and no markdown headings. Never include "
        "leading #, ##, or ### markers in the response.\n\n" +
        s.context.join("\n") + "\n\nCurrent " + noun_ + ":\n" + body_->editor()->toPlainText() +
        "\n\nRequested changes:\n" + request;
    talk("You", request);
    apply_->setEnabled(false);
    apply_->setText("Applying your latest adjustment...");
    assistant_ops::aiGenerate(
        *app_.service, app_.session->portfolioId(), 0, prompt, {}, this, [this](const Reply& r) {
            apply_->setEnabled(true);
            apply_->setText("Apply Changes");
            // A failed call leaves the draft as it was.
            if (!r)
                return banners_->setError("Changing the draft needs a language model "
                                          "configured on the server (" +
                                          r.error + "). Edit the " + noun_ + " yourself.");
            const QString text = r.field("content").toString();
            if (text.trimmed().isEmpty()) return banners_->setError("No updated content returned from AI");
            body_->setHtml(draft_text::draftToHtml(text));
            request_->clear();
            talk("AI", "Draft updated in the preview.");
            banners_->setSuccess(noun_ == "contract" ? "Contract draft updated" : "Document draft updated");
        });
}
