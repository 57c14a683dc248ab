#include "InvoiceCreateScreen.h"

#include "InvoiceRenderer.h"
#include "InvoiceTemplate.h"
#include "LineItemEditor.h"
#include "TaxRatePicker.h"
#include "TemplateStudio.h"
#include "clients/ClientDialog.h"
#include "clients/ClientPicker.h"
#include "core/Formats.h"
#include "core/LocalStore.h"
#include "documents/DocumentView.h"
#include "documents/PdfFiles.h"
#include "nav/Router.h"
#include "service/CatalogueOperations.h"
#include "service/ClientOperations.h"
#include "service/InvoiceOperations.h"
#include "service/RoleOperations.h"
#include "service/ServiceClient.h"
#include "service/TemplateOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateField.h"
#include "ui/DialogFrame.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/RecordPicker.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
struct StepText {
    const char *label, *description;
};
const StepText kSteps[] = {{"Details", "Client, number, and invoice dates"},
                           {"Items", "Line items and service selection"},
                           {"Extras", "Tax, notes, and payment terms"},
                           {"Review", "Template, preview, and final checks"}};
constexpr int kMaxNumberAttempts = 5;
} // namespace

InvoiceCreateScreen::InvoiceCreateScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("invoiceCreateScreen");
    form_.issueDate = QDateTime::currentDateTimeUtc().date();
    form_.dueDate = form_.issueDate.addDays(7);
    form_.currency = app_.session->currency();
    form_.clientId = args.location.query.queryItemValue("client_id");
    template_ = invoice_template::normalize(invoice_template::builtIn());

    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton;
    back->setIcon(icons::icon("chevron-left", app_.appearance->colour("text")));
    back->setToolTip("Back to invoices");
    back->setProperty("kind", "ghost");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/billing"); });
    top->addWidget(back, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Create New Invoice"));
    titles->addWidget(form::line("Create a new invoice for your client with itemized billing"));
    top->addLayout(titles, 1);
    auto* studio = new QPushButton(" Template Studio");
    studio->setIcon(icons::icon("layout", app_.appearance->colour("text")));
    connect(studio, &QPushButton::clicked, this, &InvoiceCreateScreen::openStudio);
    top->addWidget(studio, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* steps = new QGridLayout;
    steps->setSpacing(10);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton;
        b->setObjectName(QStringLiteral("step-%1").arg(kSteps[i].label).toLower());
        b->setCheckable(true);
        b->setMinimumHeight(64);
        b->setStyleSheet("text-align: left; padding: 8px 12px;");
        connect(b, &QPushButton::clicked, this, [this, i] { showStep(i); });
        stepButtons_ << b;
        steps->addWidget(b, 0, i);
    }
    v->addLayout(steps);

    auto* main = new QHBoxLayout;
    main->setSpacing(16);
    auto* left = form::card();
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(20, 16, 20, 16);
    pages_ = new QStackedWidget;
    pages_->addWidget(buildDetails());
    pages_->addWidget(buildItems());
    pages_->addWidget(buildExtras());
    pages_->addWidget(buildReview());
    lv->addWidget(pages_);
    lv->addStretch();
    main->addWidget(left, 3);
    main->addWidget(buildRail(), 2);
    v->addLayout(main);

    auto* bar = form::card();
    auto* bh = new QHBoxLayout(bar);
    bh->setContentsMargins(16, 10, 16, 10);
    currentStep_ = form::text({}, "muted");
    currentStep_->setWordWrap(true);
    bh->addWidget(currentStep_, 1);
    previous_ = new QPushButton("Previous");
    connect(previous_, &QPushButton::clicked, this, [this] { showStep(step_ - 1); });
    stepCount_ = form::text({}, "muted");
    continue_ = form::primary({});
    continue_->setObjectName("continueStep");
    connect(continue_, &QPushButton::clicked, this, [this] {
        if (step_ < Review)
            showStep(step_ + 1);
        else
            submit();
    });
    bh->addWidget(previous_);
    bh->addWidget(stepCount_);
    bh->addWidget(continue_);
    v->addWidget(bar);
    v->addStretch();

    connect(app_.session, &AuthSession::portfolioChanged, this, &InvoiceCreateScreen::load);
    showStep(Details);
    load();
}

QWidget* InvoiceCreateScreen::buildDetails() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(form::text("Invoice Details", "cardTitle"));
    auto* clientRow = new QHBoxLayout;
    clientPicker_ = new ClientPicker(app_);
    clientPicker_->setObjectName("invoiceClient");
    clientPicker_->setPlaceholder("Select a client");
    clientPicker_->setSearchPlaceholder("Search clients...");
    clientPicker_->setEmptyText("No client found.");
    connect(clientPicker_, &ClientPicker::changed, this, [this](const QString& id) { chooseClient(id); });
    auto* newClient = new QPushButton("New Client");
    connect(newClient, &QPushButton::clicked, this, [this] {
        auto* d = new NewClientDialog(app_, this);
        d->setAttribute(Qt::WA_DeleteOnClose);
        connect(d, &ClientDialog::created, this, [this](const QJsonObject& c) {
            clients_.append(c);
            chooseClient(c.value("id").toVariant().toString());
        });
        d->open();
    });
    clientRow->addWidget(clientPicker_, 1);
    clientRow->addWidget(newClient);
    auto* clientBox = new QVBoxLayout;
    clientBox->addWidget(form::fieldLabel("Client", true));
    clientBox->addLayout(clientRow);
    v->addLayout(clientBox);
    // The service's series proposes the number; one typed by hand is kept, and refused when taken.
    number_ = form::input({}, "invoiceNumber");
    connect(number_, &QLineEdit::textEdited, this, [this](const QString& t) {
        form_.number = t.trimmed();
        numberTyped_ = true;
        refresh();
    });
    form::addField(v, "Invoice Number", number_, true);
    auto* dates = new QHBoxLayout;
    issue_ = date_field::make("issueDate");
    due_ = date_field::make("dueDate");
    auto* il = new QVBoxLayout;
    form::addField(il, "Issue Date", issue_, true);
    auto* dl = new QVBoxLayout;
    form::addField(dl, "Due Date", due_, true);
    dates->addLayout(il, 1);
    dates->addLayout(dl, 1);
    v->addLayout(dates);
    v->addStretch();
    issue_->setDate(form_.issueDate);
    due_->setDate(form_.dueDate);
    connect(issue_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        form_.issueDate = d;
        form_.dueDate = invoice_create::dueAfter(d, form_.dueDate);
        const QSignalBlocker block(due_);
        due_->setDate(form_.dueDate);
        refresh();
    });
    connect(due_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        form_.dueDate = d;
        refresh();
    });
    return page;
}

QWidget* InvoiceCreateScreen::buildItems() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(form::text("Invoice Items", "cardTitle"));
    items_ = new LineItemEditor({}, app_.appearance->colour("danger"));
    items_->setCurrency(form_.currency);
    items_->setServices({}, true);
    connect(items_, &LineItemEditor::changed, this, [this] {
        form_.lines = items_->lines();
        refresh();
    });
    v->addWidget(items_);
    v->addStretch();
    return page;
}

QWidget* InvoiceCreateScreen::buildExtras() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(form::text("Additional Information", "cardTitle"));
    tax_ = new TaxRatePicker;
    tax_->setObjectName("taxRate");
    connect(tax_, &TaxRatePicker::changed, this, [this](Decimal rate) {
        form_.taxRate = rate;
        refresh();
    });
    form::addField(v, "Tax Rate (VAT) (%)", tax_);
    discount_ = form::input(formats::kAmountPlaceholder, "discountAmount");
    connect(discount_, &QLineEdit::textEdited, this, [this](const QString& t) {
        form_.discount = line_items::priceFrom(t, line_items::Reading::WholeQuantities); // at least 0
        refresh();
    });
    form::addField(v, "Discount Amount", discount_);
    terms_ = form::input({}, "paymentTerms");
    terms_->setText(form_.terms);
    connect(terms_, &QLineEdit::textEdited, this, [this](const QString& t) {
        form_.terms = t;
        refresh();
    });
    form::addField(v, "Payment Terms", terms_);
    notes_ = new QPlainTextEdit;
    notes_->setObjectName("invoiceNotes");
    notes_->setFixedHeight(78);
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        form_.notes = notes_->toPlainText();
        refresh();
    });
    form::addField(v, "Notes", notes_);
    v->addStretch();
    return page;
}

QWidget* InvoiceCreateScreen::buildReview() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(form::text("Review And Create", "cardTitle"));
    auto* intro = form::line("Finalize the invoice and choose whether to create the standard invoice flow or "
                             "generate the custom-styled PDF immediately.");
    intro->setWordWrap(true);
    v->addWidget(intro);
    reviewSummary_ = form::text({});
    reviewSummary_->setObjectName("reviewSummary");
    reviewSummary_->setTextFormat(Qt::PlainText);
    reviewSummary_->setWordWrap(true);
    v->addWidget(reviewSummary_);
    v->addWidget(form::text("Ready for final review", "fieldLabel"));
    auto* ready = form::line("Confirm the live preview, totals, due date, and template choice. Template "
                             "switching and full template preview "
                             "are available from the preview rail on the right.");
    ready->setWordWrap(true);
    v->addWidget(ready);
    auto* buttons = new QHBoxLayout;
    auto* studio = new QPushButton("Open Template Studio");
    connect(studio, &QPushButton::clicked, this, &InvoiceCreateScreen::openStudio);
    auto* cancel = new QPushButton("Cancel");
    connect(cancel, &QPushButton::clicked, this, [this] { app_.router->navigate("/billing"); });
    createReview_ = form::primary("Create Invoice");
    createReview_->setObjectName("createInvoice");
    connect(createReview_, &QPushButton::clicked, this, &InvoiceCreateScreen::submit);
    buttons->addWidget(studio);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(createReview_);
    v->addLayout(buttons);
    v->addStretch();
    return page;
}

QWidget* InvoiceCreateScreen::buildRail() {
    auto* rail = new QWidget;
    auto* v = new QVBoxLayout(rail);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    // The document first: on review it is what is checked before sending.
    previewBox_ = form::card();
    auto* pv = new QVBoxLayout(previewBox_);
    pv->setContentsMargins(18, 14, 18, 14);
    previewTitle_ = form::text({}, "cardTitle");
    pv->addWidget(previewTitle_);
    previewTiming_ = form::text({}, "muted");
    previewTiming_->setWordWrap(true);
    pv->addWidget(previewTiming_);
    v->addWidget(previewBox_);
    auto* snap = form::card();
    auto* sv = new QVBoxLayout(snap);
    sv->setContentsMargins(18, 14, 18, 14);
    sv->addWidget(form::text("Invoice Snapshot", "cardTitle"));
    snapshot_ = form::text({});
    snapshot_->setObjectName("invoiceSnapshot");
    snapshot_->setTextFormat(Qt::PlainText);
    sv->addWidget(snapshot_);
    v->addWidget(snap);

    auto* tpl = form::card();
    auto* tv = new QVBoxLayout(tpl);
    tv->setContentsMargins(18, 14, 18, 14);
    tv->addWidget(form::text("Template", "cardTitle"));
    templateName_ = form::text({}, "fieldLabel");
    tv->addWidget(templateName_);
    auto* note = form::text("The selected template controls the live preview and the generated invoice HTML.",
                            "muted");
    note->setWordWrap(true);
    tv->addWidget(note);
    // The templates to choose from: the studio's current draft, the built-in one, the saved ones.
    templateChoice_ = new RecordPicker;
    templateChoice_->button()->setObjectName("templateChoice");
    templateChoice_->setHeading("Available Templates");
    templateChoice_->setSearchPlaceholder("Search templates...");
    templateChoice_->setEmptyText("No templates found.");
    templateChoice_->setBusy(true);
    templateChoice_->setLabel([](const QJsonObject& t) { return t.value("name").toString(); },
                              [](const QJsonObject& t) { return t.value("description").toString(); });
    templateChoice_->setSearch([this](const QString& text, QObject*, RecordPicker::Found done) {
        QJsonArray out;
        for (const QJsonValue& v : templateChoices())
            if (v.toObject().value("name").toString().contains(text.trimmed(), Qt::CaseInsensitive))
                out.append(v);
        done(out, {});
    });
    connect(templateChoice_, &RecordPicker::chosen, this, [this](const QJsonObject& choice) {
        template_ = invoice_template::normalize(choice.value("template").toObject());
        refresh();
    });
    tv->addWidget(templateChoice_);
    auto* templateButtons = new QHBoxLayout;
    auto* previewTemplate = new QPushButton("Preview Template");
    previewTemplate->setObjectName("previewTemplate");
    connect(previewTemplate, &QPushButton::clicked, this, &InvoiceCreateScreen::openTemplatePreview);
    auto* openStudio = new QPushButton("Open Studio");
    connect(openStudio, &QPushButton::clicked, this, &InvoiceCreateScreen::openStudio);
    templateButtons->addWidget(previewTemplate);
    templateButtons->addWidget(openStudio);
    tv->addLayout(templateButtons);
    v->addWidget(tpl);

    v->addStretch();
    return rail;
}

QJsonObject InvoiceCreateScreen::portfolio() const {
    QJsonObject p = app_.session->portfolio();
    p.insert("banking_details", banking_);
    return p;
}

QJsonObject InvoiceCreateScreen::draftTemplate() const {
    return QJsonDocument::fromJson(app_.store->value("invoice-template-draft").toUtf8()).object();
}

QJsonArray InvoiceCreateScreen::templateChoices() const {
    QJsonArray out;
    if (const QJsonObject draft = draftTemplate(); !draft.isEmpty())
        out.append(QJsonObject{{"id", "draft"},
                               {"name", "Current draft"},
                               {"description", "Uses the latest draft from Template Studio"},
                               {"template", draft}});
    const QJsonObject& b = invoice_template::builtIn();
    out.append(QJsonObject{{"id", b.value("id")},
                           {"name", b.value("name")},
                           {"description", b.value("description")},
                           {"template", b}});
    for (const QJsonValue& v : savedTemplates_) {
        const QJsonObject saved = v.toObject();
        QJsonObject tpl =
            saved.value("template").isObject()
                ? saved.value("template").toObject()
                : QJsonDocument::fromJson(saved.value("template_json").toString().toUtf8()).object();
        if (!tpl.contains("name")) tpl.insert("name", saved.value("name"));
        const QString description = saved.value("description").toString().trimmed();
        out.append(
            QJsonObject{{"id", "saved:" + saved.value("id").toVariant().toString()},
                        {"name", saved.value("name").toString("Saved invoice template")},
                        {"description", description.isEmpty() ? "Saved invoice template" : description},
                        {"template", tpl}});
    }
    return out;
}

// The studio, opened on the chosen built-in template (else the first), coming back here.
void InvoiceCreateScreen::openStudio() {
    const QString id = template_studio::isBuiltInId(template_.value("id").toString())
                           ? template_.value("id").toString()
                           : invoice_template::builtIn().value("id").toString();
    app_.router->navigate("/invoice-templates/studio/new?returnTo=%2Fcreate-invoice&sourceTemplate=" + id);
}

// "Template Preview": the invoice as it stands, full size, in the chosen template.
void InvoiceCreateScreen::openTemplatePreview() {
    auto* dialog = new DialogFrame("Template Preview", this);
    dialog->setObjectName("templatePreview");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinimumWidth(std::min(880, window()->width()));
    QString error;
    if (DocumentView* view = DocumentView::create(dialog, &error)) {
        view->widget()->setMinimumHeight(std::max(420, int(window()->height() * 0.92) - 260));
        QString page = html();
        page.replace("</head>", invoice_renderer::previewStyle(template_, 1.0) + "</head>");
        view->setHtml(page, [](bool) {});
        dialog->body()->addWidget(view->widget(), 1);
    } else {
        dialog->body()->addWidget(form::text(error, "muted"));
    }
    connect(dialog->addButton("Close"), &QPushButton::clicked, dialog, &QDialog::close);
    dialog->open();
}

// Enter in a field submits, as the "Create Invoice" button does (a field passes the key on; the
// notes, which take Enter for a new line, do not).
void InvoiceCreateScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        submit();
        return event->accept();
    }
    Screen::keyPressEvent(event);
}

void InvoiceCreateScreen::takeNextNumber(std::function<void()> then) {
    invoice_ops::getNextInvoiceNumber(*app_.service, app_.session->portfolioId(), this,
                                      [this, then](const Reply& r) {
                                          if (!r) banners_->setError(r.error);
                                          if (r && !numberTyped_)
                                              form_.number = r.payload.value("invoice_number").toString();
                                          refresh();
                                          then();
                                      });
}

void InvoiceCreateScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return markReady();
    auto pending = std::make_shared<int>(6);
    const auto settled = [this, pending] {
        if (--*pending == 0) {
            refresh();
            markReady();
        }
    };
    takeNextNumber(settled);
    // The bank account the document prints; without it the document simply has none.
    invoice_ops::getBankingDetails(*app_.service, pid, this, [this, settled](const Reply& r) {
        banking_ = r ? r.payload.value("banking_details").toObject() : QJsonObject{};
        settled();
    });
    client_ops::getClients(*app_.service, pid, {}, this, [this, settled](const Reply& r) {
        if (!r) banners_->setError(r.error.isEmpty() ? QStringLiteral("Failed to fetch clients") : r.error);
        clients_ = r.list({"clients", "customers"});
        if (!form_.clientId.isEmpty())
            chooseClient(form_.clientId); // the query's client, once the list is here
        settled();
    });
    catalogue_ops::getProducts(*app_.service, pid, 1, {}, "Failed to fetch services", this,
                               [this, settled](const Reply& r) {
                                   if (!r) banners_->setError(r.error);
                                   services_ = r.list({"products"});
                                   items_->setServices(services_); // empty: lines are typed by hand
                                   settled();
                               });
    template_ops::listInvoiceTemplates(*app_.service, pid, this, [this, settled](const Reply& result) {
        const Reply r = result.withFallback("Failed to load invoice templates");
        if (!r) banners_->setError(r.error);
        savedTemplates_ = r.list({"templates", "items"});
        templateChoice_->setBusy(false);
        if (templateChoice_->current().isEmpty()) // the built-in one until another is chosen
            for (const QJsonValue& v : templateChoices())
                if (v.toObject().value("id") == invoice_template::builtIn().value("id"))
                    templateChoice_->setCurrent(v.toObject());
        settled();
    });
    tax_ops::getTaxRates(*app_.service, pid, this, [this, settled](const Reply& result) {
        const Reply r = result.withFallback("Failed to load tax rates");
        tax_->setRates(r ? r.list({"items"}) : QJsonArray{}); // a failure leaves the plain number field
        ratesLoaded_ = true;
        // The default rate applies while the tax is still 0.
        if (const auto d = tax_->defaultRate(); d && form_.taxRate.units == 0) {
            tax_->setRate(*d);
            form_.taxRate = *d;
        }
        refresh();
        settled();
    });
}

void InvoiceCreateScreen::chooseTaxRate(int index) {
    tax_->choose(index); // its changed() sets the form's rate
}

void InvoiceCreateScreen::chooseClient(const QString& id) {
    form_.clientId = id;
    clientPicker_->setCurrentId(id);
    refresh();
}

QJsonObject InvoiceCreateScreen::client() const {
    for (const QJsonValue& v : clients_)
        if (v.toObject().value("id").toVariant().toString() == form_.clientId) return v.toObject();
    return {};
}

bool InvoiceCreateScreen::complete(int step) const {
    switch (step) {
    case Details:
        return !form_.clientId.isEmpty() && !form_.number.isEmpty() && form_.issueDate.isValid() &&
               form_.dueDate.isValid();
    case Items:
        return !line_items::counted(form_.lines).isEmpty() && items_->readable();
    case Extras:
        return tax_->readable();
    default:
        return !form_.clientId.isEmpty() && form_.dueDate.isValid() &&
               !line_items::counted(form_.lines).isEmpty() && items_->readable() && tax_->readable();
    }
}

void InvoiceCreateScreen::showStep(int step) {
    step_ = std::clamp(step, 0, 3);
    pages_->setCurrentIndex(step_);
    refresh();
}

QString InvoiceCreateScreen::html() const {
    const InvoiceDocumentData data = invoice_create::document(form_, client(), portfolio(), template_);
    return invoice_renderer::render(template_, data);
}

QString InvoiceCreateScreen::snapshotText() const {
    return snapshot_->text();
}
bool InvoiceCreateScreen::previewShown() const {
    return preview_ && preview_->widget()->isVisible();
}

void InvoiceCreateScreen::refresh() {
    number_->setText(form_.number);
    for (int i = 0; i < 4; ++i) {
        const QString badge = i == Extras ? "Optional" : complete(i) ? "Ready" : "Required";
        stepButtons_[i]->setText(QStringLiteral("Step %1 • %2\n%3\n%4")
                                     .arg(i + 1)
                                     .arg(badge, kSteps[i].label, kSteps[i].description));
        stepButtons_[i]->setChecked(i == step_);
    }
    currentStep_->setText(
        QStringLiteral("Current step: %1 — %2").arg(kSteps[step_].label, kSteps[step_].description));
    previous_->setEnabled(step_ > 0);
    stepCount_->setText(QStringLiteral("Step %1 of 4").arg(step_ + 1));
    continue_->setText(step_ < Review ? QStringLiteral("Continue to %1").arg(kSteps[step_ + 1].label)
                                      : QStringLiteral("Create Invoice"));
    continue_->setEnabled(step_ == Extras || complete(step_));
    createReview_->setEnabled(complete(Review));

    const QJsonObject c = client();
    const QString name = invoice_create::clientName(c);
    const Totals t = invoice_create::totals(form_);
    const qsizetype active = line_items::counted(form_.lines).size();
    const QString due = form_.dueDate.isValid() ? form_.dueDate.toString("d MMM yyyy") : QStringLiteral("-");
    snapshot_->setText(
        QStringLiteral("Client: %1\nSubtotal: %2\nTax (%3%): %4\nTotal: %5\nItems: %6 line items\nDue: %7")
            .arg(name.isEmpty() ? QStringLiteral("Not selected") : name, t.subtotal.display(form_.currency),
                 form_.taxRate.plain(), t.tax.display(form_.currency), t.total.display(form_.currency))
            .arg(active)
            .arg(due));
    templateName_->setText(template_.value("name").toString("NorvyMinimal"));
    reviewSummary_->setText(
        QStringLiteral(
            "Client: %1\nInvoice Total: %2\nTemplate: %3 — %4\nLine Items: %5 active items • Due %6")
            .arg(name.isEmpty() ? QStringLiteral("No client selected") : name,
                 t.total.display(form_.currency), template_.value("name").toString("NorvyMinimal"),
                 template_.value("title").toString("Invoice"))
            .arg(active)
            .arg(due));
    if (step_ == Review) {
        previewTitle_->setText("Live Invoice View • " +
                               (form_.number.isEmpty() ? QStringLiteral("Draft") : form_.number));
        previewTiming_->hide();
        renderPreview();
    } else {
        previewTitle_->setText("Preview Timing");
        previewTiming_->setText("Full invoice preview appears on Review\n\nComplete the invoice details, "
                                "items, and extras first. The full live "
                                "invoice preview will appear in the final confirmation step before sending.");
        previewTiming_->show();
        if (preview_) preview_->widget()->hide();
    }
}

void InvoiceCreateScreen::renderPreview() {
    if (!preview_) {
        QString error;
        preview_ = DocumentView::create(previewBox_, &error);
        if (!preview_) {
            previewTiming_->setText(error);
            previewTiming_->show();
            return;
        }
        preview_->widget()->setObjectName("invoicePreview");
        preview_->widget()->setMinimumHeight(std::max(520, int(std::lround(1123 * 0.58))));
        previewBox_->layout()->addWidget(preview_->widget());
    }
    preview_->widget()->show();
    QString page = html();
    // At most 0.58 of its size, and narrower when the rail is: zoom shrinks the page's
    // layout too, so it stays centred in the frame instead of overflowing it.
    const double fit = std::min(0.58, std::max(0.2, (previewBox_->width() - 60) / 794.0));
    page.replace("</head>", invoice_renderer::previewStyle(template_, fit) + "</head>");
    preview_->setHtml(page, [](bool) {});
}

ConfirmDialog* InvoiceCreateScreen::submit() {
    if (!complete(Review)) return nullptr;
    const QJsonObject c = client();
    const bool email = !invoice_create::clientEmail(c).isEmpty();
    const Totals t = invoice_create::totals(form_);
    const QString message =
        QStringLiteral("Review the invoice details below before creating and %1 the document.\n\nClient: "
                       "%2\nInvoice Number: %3\nTotal: %4\n"
                       "Delivery: %5\nTemplate: %6 — %7 line items, due %8")
            .arg(email ? "sending" : "generating", invoice_create::clientName(c),
                 form_.number.isEmpty() ? QStringLiteral("Draft") : form_.number,
                 t.total.display(form_.currency), email ? "Create and email PDF" : "Create and generate PDF",
                 template_.value("name").toString("NorvyMinimal"))
            .arg(line_items::counted(form_.lines).size())
            .arg(form_.dueDate.toString("d MMM yyyy"));
    auto* d = ConfirmDialog::ask(
        this, "Confirm Invoice Creation", message, "Confirm and Create",
        [this](ConfirmDialog::Done done) { create(std::move(done)); }, false);
    d->setObjectName("confirmInvoiceCreation");
    d->setBusyText("Creating Invoice...");
    d->resize(520, 440); // the whole summary in view
    return d;
}

void InvoiceCreateScreen::create(std::function<void(const QString&)> done, int attempt) {
    const QJsonObject c = client();
    const bool email = !invoice_create::clientEmail(c).isEmpty();
    const QJsonObject body = invoice_create::body(form_, c, html(), template_);
    invoice_ops::createInvoice(
        *app_.service, app_.session->portfolioId(), body, this,
        [this, done, attempt, email](const Reply& result) {
            const Reply r = result.withFallback("Failed to create invoice");
            // The series' number was taken meanwhile: ask for the next one and send again. A number
            // typed by hand is the user's to change.
            if (invoice_create::numberTaken(result) && !numberTyped_ && attempt + 1 < kMaxNumberAttempts)
                return takeNextNumber([this, done, attempt] { create(done, attempt + 1); });
            if (!r) {
                done(r.error.isEmpty() ? QStringLiteral("Unable to complete this action right now.")
                                       : r.error);
                banners_->setError(r.error);
                return;
            }
            done({});
            // What happened to the e-mail is the service's to say: sent, queued or refused.
            const auto [kind, said] = StatusBanners::deliveryNotice(r);
            const QString text = email && !said.isEmpty() ? said
                                 : invoice_create::createdId(r) == 0
                                     ? QStringLiteral("Invoice created successfully")
                                     : QStringLiteral("Invoice created and PDF generated successfully.");
            // Left once this answer is done with: the list replaces this screen.
            Router* router = app_.router;
            const auto toList = [router, kind, text] {
                QTimer::singleShot(0, router, [router, kind, text] {
                    router->replace("/billing", {{kind, text}});
                });
            };
            const QByteArray pdf =
                QByteArray::fromBase64(r.payload.value("pdf_base64").toString().toLatin1());
            if (pdf.isEmpty()) return toList();
            // "download": offered for saving first.
            auto* network = new QNetworkAccessManager(this);
            pdf_files::savePdf(*network, pdf_request::Result{pdf, {}, {}},
                               r.payload.value("filename").toString(form_.number + ".pdf"), this,
                               [toList](const pdf_files::Saving&) { toList(); });
        });
}
