#include "TemplateStudioScreen.h"

#include "InvoiceRenderer.h"
#include "TimeScale.h"
#include "core/LocalStore.h"
#include "documents/DocumentView.h"
#include "documents/PdfFiles.h"
#include "documents/PdfRequest.h"
#include "nav/Router.h"
#include "service/ServiceClient.h"
#include "service/TemplateOperations.h"
#include "session/AuthSession.h"
#include "ui/DialogFrame.h"
#include "ui/FormParts.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {
constexpr double kCardScale = 0.22, kFullScale = 0.64;
constexpr int kCardWidth = 250;

QLabel* badge(const QString& text, const QString& tone = "info") {
    QLabel* b = form::text(text, "badge");
    b->setProperty("tone", tone);
    b->setWordWrap(false);
    return b;
}
} // namespace

TemplateStudioScreen::TemplateStudioScreen(const ScreenArgs& args)
    : app_(args.app), routeId_(args.params.value("templateId")),
      sourceTemplate_(args.location.query.queryItemValue("sourceTemplate")),
      returnTo_(args.location.query.queryItemValue("returnTo", QUrl::FullyDecoded)) {
    setObjectName("templateStudioScreen");
    QVBoxLayout* page = form::scrollPage(this);

    auto* header = new QHBoxLayout;
    auto* back = new QPushButton("Back");
    back->setObjectName("studioBack");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate(returnTo()); });
    header->addWidget(back, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(form::heading("Invoice Template Studio"));
    titleRow->addWidget(badge("Preview Only"));
    titleRow->addStretch();
    titles->addLayout(titleRow);
    titles->addWidget(
        form::line("Minimal gallery with real HTML previews. No template editing on this screen."));
    header->addLayout(titles, 1);
    selectionBadge_ = badge({});
    download_ = new QPushButton("Download PDF");
    download_->setObjectName("studioDownload");
    useDraft_ = form::primary("Use As Current Draft");
    useDraft_->setObjectName("studioUseDraft");
    connect(download_, &QPushButton::clicked, this, &TemplateStudioScreen::downloadPdf);
    connect(useDraft_, &QPushButton::clicked, this, &TemplateStudioScreen::useAsDraft);
    copy_ = new QPushButton("Edit a copy");
    copy_->setObjectName("studioEditCopy");
    connect(copy_, &QPushButton::clicked, this, &TemplateStudioScreen::editCopy);
    auto* actions = new QHBoxLayout;
    actions->addWidget(selectionBadge_);
    actions->addWidget(copy_);
    actions->addWidget(download_);
    actions->addWidget(useDraft_);
    auto* actionBox = new QVBoxLayout;
    actionBox->addLayout(actions);
    header->addLayout(actionBox);
    page->addLayout(header);

    banners_ = new StatusBanners;
    page->addWidget(banners_);

    QFrame* note = form::card();
    auto* nv = new QVBoxLayout(note);
    nv->setContentsMargins(18, 14, 18, 14);
    auto* noteTitle = new QHBoxLayout;
    noteTitle->addWidget(form::text("HTML Template Guide Alignment", "cardTitle"));
    noteTitle->addWidget(badge("PDF Ready", "success"));
    noteTitle->addStretch();
    nv->addLayout(noteTitle);
    nv->addWidget(form::line("Invoice previews and PDF downloads now use full HTML documents, inline print "
                             "styling, absolute logo URLs, and explicit PDF options for background rendering "
                             "and CSS page sizing."));
    page->addWidget(note);

    QFrame* gallery = form::card();
    auto* gv = new QVBoxLayout(gallery);
    gv->setContentsMargins(18, 14, 18, 14);
    gv->addWidget(form::text("Templates", "cardTitle"));
    gv->addWidget(form::line("Click any template card to open the rendered HTML preview in a popup."));
    status_ = form::text({}, "muted");
    status_->setObjectName("studioStatus");
    gv->addWidget(status_);
    state_ = new StateView;
    state_->hide();
    connect(state_, &StateView::retryRequested, this, &TemplateStudioScreen::load);
    gv->addWidget(state_);
    cardsBox_ = new QWidget;
    cards_ = new QGridLayout(cardsBox_);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(16);
    gv->addWidget(cardsBox_);
    page->addWidget(gallery);
    page->addStretch();

    refreshHeader();
    connect(app_.session, &AuthSession::portfolioChanged, this, &TemplateStudioScreen::load);
    load();
}

QString TemplateStudioScreen::returnTo() const {
    return returnTo_.startsWith('/') ? returnTo_ : QStringLiteral("/billing");
}

void TemplateStudioScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    state_->hide();
    if (entries_.isEmpty()) status_->setText("Loading templates...");
    status_->show();
    template_ops::listInvoiceTemplates(*app_.service, pid, this, [this, pid](const Reply& result) {
        const Reply r = result.withFallback("Failed to load invoice templates");
        if (!r) {
            banners_->setError(r.error);
            status_->hide();
            state_->showError(r.error);
            state_->show();
            return show({});
        }
        QList<template_studio::Entry> entries = template_studio::gallery(r.list({"templates", "items"}));
        const bool known = routeId_.isEmpty() || template_studio::isBuiltInId(routeId_) ||
                           template_studio::selection(entries, routeId_, {}, {}) > 0;
        if (known) {
            return show(entries);
        }
        // A template the route names that is not among the saved ones read: fetch it alone.
        template_ops::getInvoiceTemplate(
            *app_.service, pid, routeId_.toLongLong(), this, [this, entries](const Reply& one) mutable {
                const Reply t = one.withFallback("Failed to load invoice template");
                if (!t) banners_->setError(t.error);
                const QJsonObject record = t.payload.value("template").toObject();
                if (t && !record.value("id").toVariant().toString().isEmpty())
                    template_studio::add(entries, template_studio::fromSaved(record));
                show(entries);
            });
    });
}

void TemplateStudioScreen::show(const QList<template_studio::Entry>& entries) {
    const QString current =
        selected_ >= 0 && selected_ < entries_.size() ? entries_[selected_].id : QString();
    entries_ = entries;
    selected_ = template_studio::selection(entries_, routeId_, sourceTemplate_, current);
    qDeleteAll(cardWidgets_);
    cardWidgets_.clear();
    if (!state_->isVisible()) {
        status_->setText(entries_.isEmpty() ? QStringLiteral("No templates available.") : QString());
        status_->setVisible(entries_.isEmpty());
    }
    QString error;
    // Ready once every card has drawn its preview.
    auto pending = std::make_shared<int>(int(entries_.size()) + 1);
    const auto drawn = [this, pending](bool) {
        if (--*pending == 0) markReady();
    };
    for (int i = 0; i < entries_.size(); ++i) {
        const template_studio::Entry& e = entries_[i];
        auto* card = new QFrame;
        card->setObjectName("card");
        card->setProperty("entry", i);
        card->setCursor(Qt::PointingHandCursor);
        card->setFixedWidth(kCardWidth);
        auto* v = new QVBoxLayout(card);
        v->setContentsMargins(12, 12, 12, 12);
        auto* top = new QHBoxLayout;
        QLabel* name = form::text(e.name, "fieldLabel");
        name->setTextFormat(Qt::PlainText);
        top->addWidget(name, 1);
        top->addWidget(badge(e.isBuiltIn ? "Built in" : "Saved", e.isBuiltIn ? "info" : "success"));
        v->addLayout(top);
        QLabel* description = form::text(e.description, "muted");
        description->setTextFormat(Qt::PlainText);
        v->addWidget(description);
        if (DocumentView* view = DocumentView::create(card, &error)) {
            view->widget()->setFixedHeight(int(std::lround(1123 * kCardScale)));
            view->widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
            view->setHtml(previewHtml(i, kCardScale), drawn);
            v->addWidget(view->widget());
        } else {
            v->addWidget(form::text(error, "muted"));
            drawn(false);
        }
        card->installEventFilter(this);
        cardWidgets_ << card;
    }
    layCards();
    refreshHeader();
    drawn(true);
}

void TemplateStudioScreen::layCards() {
    for (QWidget* w : cardWidgets_)
        cards_->removeWidget(w);
    const int columns = std::max(1, (cardsBox_->width() + 16) / (kCardWidth + 16));
    for (int i = 0; i < cardWidgets_.size(); ++i)
        cards_->addWidget(cardWidgets_[i], i / columns, i % columns, Qt::AlignLeft | Qt::AlignTop);
    cards_->setColumnStretch(columns, 1);
}

void TemplateStudioScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    QTimer::singleShot(0, this, &TemplateStudioScreen::layCards);
}

bool TemplateStudioScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched->property("entry").isValid()) {
        select(watched->property("entry").toInt(), true);
        return true;
    }
    return Screen::eventFilter(watched, event);
}

QString TemplateStudioScreen::previewHtml(int index, double scale) const {
    if (index < 0 || index >= entries_.size()) return {};
    const QJsonObject& tpl = entries_[index].tpl;
    QString html = invoice_renderer::render(tpl, template_studio::sample(tpl, app_.session->portfolio()));
    return html.replace("</head>", invoice_renderer::previewStyle(tpl, scale) +
                                       "<style>html,body{overflow:hidden;}</style></head>");
}

void TemplateStudioScreen::select(int index, bool open) {
    if (index < 0 || index >= entries_.size()) return;
    selected_ = index;
    refreshHeader();
    if (open) openPreview();
}

void TemplateStudioScreen::refreshHeader() {
    const bool has = selected_ >= 0 && selected_ < entries_.size();
    selectionBadge_->setVisible(has);
    if (has) selectionBadge_->setText(entries_[selected_].isBuiltIn ? "Built-in template" : "Saved template");
    download_->setText(busy_ ? "Preparing PDF..." : "Download PDF");
    QList<QPushButton*> buttons = dialogButtons_;
    buttons << download_ << useDraft_ << copy_;
    for (QPushButton* b : buttons)
        b->setEnabled(has && !busy_);
    for (QPushButton* b : dialogButtons_)
        if (b->objectName() == "previewDownload") b->setText(download_->text());
}

void TemplateStudioScreen::openPreview() {
    if (dialog_) dialog_->deleteLater();
    dialogButtons_.clear();
    const template_studio::Entry& e = entries_[selected_];
    dialog_ = new DialogFrame("Rendered HTML Preview", this);
    dialog_->setMinimumWidth(std::min(680, window()->width()));
    dialog_->setObjectName("studioPreview");
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QObject::destroyed, this, [this] {
        dialog_ = nullptr;
        dialogButtons_.clear();
    });
    auto* top = new QHBoxLayout;
    top->addWidget(badge(e.isBuiltIn ? "Built-in template" : "Saved template"));
    QLabel* name = form::text(e.name, "cardTitle");
    name->setTextFormat(Qt::PlainText);
    top->addWidget(name, 1);
    dialog_->body()->addLayout(top);
    auto* facts = new QHBoxLayout;
    for (const auto& [label, value] :
         QList<QPair<QString, QString>>{{"Mode", template_studio::modeText(e.raw)},
                                        {"Page", template_studio::pageText(e.tpl)},
                                        {"Flow", "Save as draft and continue in invoice creation"}}) {
        auto* fact = new QVBoxLayout;
        fact->addWidget(form::text(label, "muted"));
        QLabel* v = form::text(value, "fieldLabel");
        v->setObjectName("fact" + label);
        fact->addWidget(v);
        facts->addLayout(fact);
    }
    dialog_->body()->addLayout(facts);
    QString error;
    const int windowHeight = window()->height() > 0 ? window()->height() : 768;
    if (DocumentView* view = DocumentView::create(dialog_, &error)) {
        view->widget()->setObjectName("studioFullPreview");
        view->widget()->setMinimumSize(int(std::lround(210 / 25.4 * 96 * kFullScale)) + 40,
                                       std::max(420, int(windowHeight * 0.92) - 260));
        view->setHtml(previewHtml(selected_, kFullScale), [](bool) {});
        dialog_->body()->addWidget(view->widget(), 1);
    } else {
        dialog_->body()->addWidget(form::text(error, "muted"));
    }
    QPushButton* download = dialog_->addButton("Download PDF");
    download->setObjectName("previewDownload");
    QPushButton* draft = dialog_->addButton("Use As Current Draft", "primary");
    connect(download, &QPushButton::clicked, this, &TemplateStudioScreen::downloadPdf);
    connect(draft, &QPushButton::clicked, this, &TemplateStudioScreen::useAsDraft);
    dialogButtons_ = {download, draft};
    refreshHeader();
    dialog_->open();
}

void TemplateStudioScreen::downloadPdf() {
    if (selected_ < 0 || selected_ >= entries_.size() || busy_) return;
    const template_studio::Entry e = entries_[selected_];
    const QJsonObject page = e.tpl.value("page").toObject();
    pdf_request::Options options;
    options.fileNamePrefix = e.name.trimmed().isEmpty() ? QStringLiteral("invoice-template") : e.name;
    options.format = page.value("size").toString("A4");
    options.margin = page.value("margin").toString("0 0 0 0");
    busy_ = true;
    refreshHeader();
    const QString html =
        invoice_renderer::render(e.tpl, template_studio::sample(e.tpl, app_.session->portfolio()));
    pdf_request::requestPdf(
        *app_.service->network(), html, options, this, [this, e](const pdf_request::Result& r) {
            const auto finish = [this] {
                busy_ = false;
                refreshHeader();
            };
            if (!r.ok()) {
                banners_->setError(r.error);
                return finish();
            }
            pdf_files::savePdf(*app_.service->network(), r, template_studio::fileName(e), this,
                               [this, finish](const pdf_files::Saving& s) {
                                   if (s.saved())
                                       banners_->setSuccess("Template PDF downloaded successfully");
                                   if (!s.failure.isEmpty()) banners_->setError(s.failure);
                                   finish();
                               });
        });
}

StepFormDialog* TemplateStudioScreen::editCopy() {
    if (selected_ < 0 || selected_ >= entries_.size()) return nullptr;
    const template_studio::Entry base = entries_[selected_];
    QList<FieldSpec> look = {
        FieldSpec::of("name", "Template name", FieldSpec::Text, true),
        FieldSpec::of("title", "Title").hint("Tax Invoice"),
        FieldSpec::of("subtitle", "Subtitle"),
        FieldSpec::of("from", "Label over your business"),
        FieldSpec::of("bill_to", "Label over the client").besidePrevious(),
        FieldSpec::of("primary", "Main colour", FieldSpec::Colour),
        FieldSpec::of("accent", "Accent colour", FieldSpec::Colour).besidePrevious(),
        FieldSpec::of("footer_note", "Footer note", FieldSpec::LongText).maxLengthOf(1000)};
    QList<FieldSpec> sections;
    for (const auto& [key, label] : template_studio::copySections())
        sections << FieldSpec::of(key, label, FieldSpec::Check);
    auto* dialog = new StepFormDialog(
        "Edit a copy",
        {FormStep{"Look", look, "Title, labels and colours", "The copy is saved as a template of your own."},
         FormStep{"Sections", sections, "What the invoice shows", {}}},
        this);
    dialog->setObjectName("studioCopy");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setValues(template_studio::copyValues(base));
    dialog->setSubmitText("Save Copy");
    connect(dialog, &StepFormDialog::submitted, this, [this, dialog, base](const QJsonObject& values) {
        dialog->setBusy(true);
        const QJsonObject body{{"name", values.value("name").toString().trimmed()},
                               {"description", "A copy of " + base.name},
                               {"template", template_studio::copyWith(base.tpl, values)}};
        template_ops::createInvoiceTemplate(
            *app_.service, app_.session->portfolioId(), body, this, [this, dialog](const Reply& r) {
                dialog->setBusy(false);
                const Reply reply = r.withFallback("Failed to save the template");
                if (!reply) return dialog->showRefusal(reply);
                routeId_.clear();
                sourceTemplate_ =
                    reply.payload.value("template").toObject().value("id").toVariant().toString();
                banners_->setSuccess("Template saved");
                dialog->accept();
                load();
            });
    });
    dialog->open();
    return dialog;
}

void TemplateStudioScreen::useAsDraft() {
    if (selected_ < 0 || selected_ >= entries_.size()) return;
    const template_studio::Entry& e = entries_[selected_];
    app_.store->setValue("invoice-template-draft",
                         QString::fromUtf8(QJsonDocument(e.tpl).toJson(QJsonDocument::Compact)));
    banners_->setSuccess(e.name + " is now the current invoice template draft");
    if (dialog_) dialog_->close();
    const QString target = returnTo();
    QTimer::singleShot(timing::scaled(250), this, [this, target] { app_.router->navigate(target); });
}
