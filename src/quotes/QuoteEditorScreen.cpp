#include "QuoteEditorScreen.h"

#include "billing/TaxRatePicker.h"
#include "documents/PdfFiles.h"

#include "Money.h"
#include "QuoteRules.h"
#include "billing/InvoiceRules.h"
#include "billing/LineItemEditor.h"
#include "clients/ClientPicker.h"
#include "clients/ClientRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/CatalogueOperations.h"
#include "service/QuoteOperations.h"
#include "service/Reply.h"
#include "service/RoleOperations.h"
#include "service/ServiceClient.h"
#include "service/TemplateOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/DateField.h"
#include "ui/DialogFrame.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kBuiltInTemplate = QStringLiteral("__kivo_minimal_theme__");
constexpr int kPreviewWidth = 300, kSideBySide = 1080; // the preview goes under the form on narrower screens

QFrame* titledCard(const QString& title, QVBoxLayout*& body) {
    QFrame* card = form::card();
    body = new QVBoxLayout(card);
    body->setContentsMargins(20, 16, 20, 16);
    body->setSpacing(10);
    body->addWidget(form::text(title, "cardTitle"));
    return card;
}

// "15", "15.5": a rate as people read it.
} // namespace

QuoteEditorScreen::QuoteEditorScreen(const ScreenArgs& args)
    : app_(args.app), creating_(!args.params.contains("quoteId")) {
    setObjectName(creating_ ? "quoteCreateScreen" : "quoteEditorScreen");
    quoteId_ = args.params.value("quoteId").toLongLong();
    auto* page = form::scrollPage(this);

    auto* top = new QHBoxLayout;
    auto* back = new QPushButton("Back");
    back->setProperty("kind", "ghost");
    connect(back, &QPushButton::clicked, this,
            [this] { app_.router->navigate(creating_ ? "/billing" : "/quotes"); });
    top->addWidget(back, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading(creating_ ? "Create New Quote" : "Edit Quote"));
    titles->addWidget(form::line(creating_
                                     ? "Create a quotation for your client and send or email it for approval"
                                     : "Update the quotation details and items"));
    top->addLayout(titles, 1);
    if (!creating_) { // the quote as the client receives it, printed by the service from the stored quote
        for (const auto& [text, name] :
             {std::pair{"Download PDF", "quoteDownloadPdf"}, std::pair{"Print", "quotePrint"},
              std::pair{"Email Quote", "quoteEmail"}}) {
            auto* b = new QPushButton(text);
            b->setObjectName(name);
            top->addWidget(b, 0, Qt::AlignTop);
            documentActions_ << b;
        }
        connect(documentActions_[0], &QPushButton::clicked, this, [this] { fetchPdf(false); });
        connect(documentActions_[1], &QPushButton::clicked, this, [this] { fetchPdf(true); });
        connect(documentActions_[2], &QPushButton::clicked, this, [this] {
            documentActions_[2]->setEnabled(false);
            quote_ops::emailQuote(*app_.service, pid(), quoteId_, this, [this](const Reply& r) {
                documentActions_[2]->setEnabled(true);
                const Reply reply = r.withFallback("Failed to email quote");
                reply ? banners_->showDelivery(reply) : banners_->setError(reply.error);
            });
        });
    }
    page->addLayout(top);

    banners_ = new StatusBanners;
    page->addWidget(banners_);
    lockNotice_ = form::text({}, "badge");
    lockNotice_->setProperty("tone", "warn");
    lockNotice_->hide();
    page->addWidget(lockNotice_);
    state_ = new StateView;
    state_->hide();
    page->addWidget(state_);
    connect(state_, &StateView::retryRequested, this, &QuoteEditorScreen::load);

    form_ = new QWidget;
    columns_ = new QBoxLayout(QBoxLayout::LeftToRight, form_);
    auto* columns = columns_;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(16);
    left->addWidget(detailsCard());
    left->addWidget(itemsCard());
    left->addWidget(extrasCard());
    columns->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    preview_ = previewCard();
    right->addWidget(preview_);
    right->addStretch();
    columns->addLayout(right);
    page->addWidget(form_);
    page->addStretch();

    connect(app_.session, &AuthSession::portfolioChanged, this, &QuoteEditorScreen::load);
    load();
}

void QuoteEditorScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    const bool wide = width() >= kSideBySide;
    columns_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    preview_->setMinimumWidth(wide ? kPreviewWidth : 0);
    preview_->setMaximumWidth(wide ? kPreviewWidth : QWIDGETSIZE_MAX);
}

qint64 QuoteEditorScreen::pid() const {
    return app_.session->portfolioId();
}
QString QuoteEditorScreen::currency() const {
    return client_rules::portfolioCurrency(app_.session->portfolio());
}

QWidget* QuoteEditorScreen::detailsCard() {
    QVBoxLayout* v;
    QFrame* card = titledCard("Quote Details", v);
    client_ = new ClientPicker(app_);
    client_->setObjectName("quoteClient");
    client_->setPlaceholder("Search clients...");
    client_->setEmptyText("No client found.");
    auto* clientRow = new QHBoxLayout;
    clientRow->addWidget(client_, 1);
    if (creating_) {
        auto* manage = new QPushButton("Manage Clients");
        connect(manage, &QPushButton::clicked, this, [this] { app_.router->navigate("/clients"); });
        clientRow->addWidget(manage);
    }
    v->addWidget(form::fieldLabel(creating_ ? "Client *" : "Client"));
    v->addLayout(clientRow);
    connect(client_, &ClientPicker::changed, this, [this] {
        if (creating_) submit_->setEnabled(!client_->currentId().isEmpty() && !busy_);
        recompute();
    });

    auto* dates = new QGridLayout;
    issue_ = date_field::make("quoteIssueDate");
    expiry_ = date_field::make("quoteExpiryDate");
    dates->addWidget(form::fieldLabel(creating_ ? "Issue Date *" : "Issue Date"), 0, 0);
    dates->addWidget(issue_, 1, 0);
    dates->addWidget(form::fieldLabel("Expiry Date"), 0, 1);
    dates->addWidget(expiry_, 1, 1);
    v->addLayout(dates);
    // A week after the issue date whenever the expiry date would fall before it.
    connect(issue_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        expiry_->setDate(invoice_rules::dueAfterIssueChange(d, expiry_->date()));
        recompute();
    });
    connect(expiry_, &QDateEdit::dateChanged, this, &QuoteEditorScreen::recompute);
    return card;
}

QWidget* QuoteEditorScreen::itemsCard() {
    QVBoxLayout* v;
    QFrame* card = titledCard("Quote Items", v);
    items_ = new LineItemEditor({}, app_.appearance->colour("danger"));
    items_->setCurrency(currency());
    items_->setServices({}, true);
    connect(items_, &LineItemEditor::changed, this, &QuoteEditorScreen::recompute);
    v->addWidget(items_);
    return card;
}

QWidget* QuoteEditorScreen::extrasCard() {
    QVBoxLayout* v;
    QFrame* card = titledCard("Additional Information", v);
    auto* g = new QGridLayout;
    taxRate_ = new TaxRatePicker;
    taxRate_->numberField()->setObjectName("quoteTaxRate");
    discount_ = form::input("0,00", "quoteDiscount");
    discount_->setText("0");
    terms_ = form::input("Valid for 7 days", "quoteTerms");
    notes_ = new QPlainTextEdit;
    notes_->setObjectName("quoteNotes");
    notes_->setFixedHeight(80);
    g->addWidget(form::fieldLabel(creating_ ? "Tax Rate (VAT) (%)" : "Tax Rate (%)"), 0, 0);
    g->addWidget(taxRate_, 1, 0);
    g->addWidget(form::fieldLabel("Discount Amount"), 0, 1);
    g->addWidget(discount_, 1, 1);
    v->addLayout(g);
    form::addField(v, "Terms", terms_);
    form::addField(v, "Notes", notes_);
    connect(taxRate_, &TaxRatePicker::changed, this, &QuoteEditorScreen::recompute);
    connect(discount_, &QLineEdit::textChanged, this, &QuoteEditorScreen::recompute);
    return card;
}

QWidget* QuoteEditorScreen::previewCard() {
    QVBoxLayout* v;
    QFrame* card = titledCard("Quote Preview", v);
    previewDates_ = form::text({}, "muted");
    previewDates_->setObjectName("quotePreviewDates");
    previewBillTo_ = form::text({});
    previewBillTo_->setObjectName("quotePreviewBillTo");
    previewLines_ = form::text({});
    previewLines_->setObjectName("quotePreviewLines");
    for (QLabel* l : {previewDates_, previewBillTo_, previewLines_}) {
        l->setWordWrap(true);
        v->addWidget(l);
    }
    auto* g = new QGridLayout;
    const auto row = [g](int r, QLabel* label, QLabel*& value, const QString& name) {
        value = form::text({});
        value->setObjectName("quote" + name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(label, r, 0);
        g->addWidget(value, r, 1);
    };
    row(0, form::text("Subtotal"), subtotal_, "Subtotal");
    taxLabel_ = form::text("Tax");
    taxLabel_->setObjectName("quoteTaxLabel");
    row(1, taxLabel_, tax_, "Tax");
    row(2, form::text("Discount"), discountValue_, "Discount");
    auto* totalLabel = form::text("Total", "cardTitle");
    row(3, totalLabel, total_, "Total");
    total_->setObjectName("quoteTotal");
    v->addLayout(g);

    afterCreate_ = new QWidget;
    auto* av = new QVBoxLayout(afterCreate_);
    av->setContentsMargins(0, 8, 0, 0);
    idLabel_ = form::text({}, "fieldLabel");
    av->addWidget(idLabel_);
    av->addWidget(form::text("Client Links", "fieldLabel"));
    respondLink_ = form::text({}, "muted");
    pdfLink_ = form::text({}, "muted");
    for (QLabel* l : {respondLink_, pdfLink_}) {
        l->setTextInteractionFlags(Qt::TextBrowserInteraction);
        l->setOpenExternalLinks(true);
        av->addWidget(l);
    }
    auto* actions = new QHBoxLayout;
    auto* sent = new QPushButton("Mark as Sent");
    auto* email = new QPushButton("Email");
    auto* convert = new QPushButton("Convert to Invoice");
    for (QPushButton* b : {sent, email, convert})
        actions->addWidget(b);
    av->addLayout(actions);
    connect(sent, &QPushButton::clicked, this, [this] {
        quote_ops::sendQuote(*app_.service, pid(), quoteId_, this, [this](const Reply& r) {
            const Reply reply = r.withFallback("Failed to mark as sent");
            reply ? banners_->setSuccess("Quote marked as sent") : banners_->setError(reply.error);
        });
    });
    connect(email, &QPushButton::clicked, this, [this] {
        quote_ops::emailQuote(*app_.service, pid(), quoteId_, this, [this](const Reply& r) {
            const Reply reply = r.withFallback("Failed to email quote");
            reply ? banners_->showDelivery(reply) : banners_->setError(reply.error);
        });
    });
    connect(convert, &QPushButton::clicked, this, [this] {
        quote_ops::convertQuoteToInvoice(*app_.service, pid(), quoteId_, this, [this](const Reply& r) {
            const Reply reply = r.withFallback("Failed to convert quote");
            if (!reply) return banners_->setError(reply.error);
            const qint64 invoiceId = reply.payload.value("invoice_id").toInteger();
            if (invoiceId > 0) return app_.router->navigate(QStringLiteral("/invoice/%1").arg(invoiceId));
            banners_->setSuccess("Converted to invoice successfully");
        });
    });
    afterCreate_->hide();
    v->addWidget(afterCreate_);

    if (creating_) {
        template_ = new QComboBox;
        template_->setObjectName("quoteTemplate");
        template_->addItem("Norvy Minimal", kBuiltInTemplate);
        form::addField(v, "Quote Template", template_);
    }

    submit_ = form::primary(creating_ ? "Create Quote" : "Save Changes");
    submit_->setObjectName("quoteSubmit");
    connect(submit_, &QPushButton::clicked, this, &QuoteEditorScreen::submit);
    v->addWidget(submit_);
    return card;
}

void QuoteEditorScreen::loadServices() {
    catalogue_ops::getProducts(*app_.service, pid(), 1, {}, "Failed to fetch services", this,
                               [this](const Reply& r) {
                                   items_->setServices(r ? r.list({"products"}) : QJsonArray{});
                                   if (!r) banners_->setError(r.error); // lines can still be typed by hand
                               });
}

void QuoteEditorScreen::load() {
    loadServices();
    if (creating_) {
        const QDate today = QDate::currentDate();
        issue_->setDate(today);
        expiry_->setDate(today.addDays(7));
        terms_->setText("Valid for 7 days");
        submit_->setEnabled(false);
        template_ops::listInvoiceTemplates(*app_.service, pid(), this, [this](const Reply& r) {
            const Reply reply = r.withFallback("Failed to load templates");
            if (!reply) return banners_->setError(reply.error);
            while (template_->count() > 1)
                template_->removeItem(1);
            for (const QJsonValue& v : reply.list({"templates", "items"}))
                template_->addItem(form::menuText(v.toObject().value("name").toString()),
                                   v.toObject().value("id").toVariant().toString());
        });
        // The portfolio's default VAT rate, while none was typed.
        loadTaxRates();
        return;
    }
    form_->hide();
    state_->show();
    state_->showLoading("Loading quote…");
    quote_ops::getQuote(*app_.service, pid(), quoteId_, this, [this](const Reply& r) {
        const Reply reply = r.withFallback("Failed to load quote");
        if (!reply) {
            state_->showError(reply.error);
            banners_->setError(reply.error);
            return markReady();
        }
        const QJsonObject quote =
            reply.payload.value("quote").isObject() ? reply.payload.value("quote").toObject() : reply.payload;
        state_->hide();
        form_->show();
        fill(quote);
        markReady();
    });
    loadTaxRates();
}

// The portfolio's rates for the picker (none, or a failed read: the number field); a new quote takes
// the default rate while none was chosen.
void QuoteEditorScreen::loadTaxRates() {
    tax_ops::getTaxRates(*app_.service, pid(), this, [this](const Reply& r) {
        const Reply reply = r.withFallback({});
        taxRate_->setRates(reply ? reply.list({"items", "rates"}) : QJsonArray{});
        if (const auto d = taxRate_->defaultRate(); d && creating_ && taxRate_->rate().units == 0)
            taxRate_->setRate(*d);
        recompute();
        if (creating_) markReady();
    });
}

// Saves the quote's PDF, or opens it in the system's viewer to print.
void QuoteEditorScreen::fetchPdf(bool print) {
    for (QPushButton* b : documentActions_)
        b->setEnabled(false);
    quote_ops::downloadQuotePdf(*app_.service, pid(), quoteId_, this, [this, print](const Reply& r) {
        for (QPushButton* b : documentActions_)
            b->setEnabled(true);
        const Reply reply = r.withFallback("Failed to download quote PDF");
        if (!reply) return banners_->setError(reply.error);
        const QString name = quoteNumber_.isEmpty() ? QStringLiteral("quote.pdf") : quoteNumber_ + ".pdf";
        if (print) {
            const QString failure = pdf_files::openPdf(reply.file, name);
            return failure.isEmpty() ? banners_->setSuccess("The quote is open in your PDF viewer to print")
                                     : banners_->setError(failure);
        }
        pdf_files::savePdf(*app_.service->network(), pdf_request::Result{reply.file, {}, {}, reply.status},
                           name, this, [this](const pdf_files::Saving& s) {
                               if (!s.failure.isEmpty()) banners_->setError(s.failure);
                               if (s.saved()) banners_->setSuccess("PDF downloaded successfully");
                           });
    });
}

QLineEdit* QuoteEditorScreen::taxRateField() const {
    return taxRate_->numberField();
}

void QuoteEditorScreen::fill(const QJsonObject& q) {
    quoteNumber_ = q.value("quote_number").toString();
    client_->setCurrentId(q.value("client_id").toVariant().toString());
    issue_->setDate(QDate::fromString(q.value("issue_date").toString().left(10), Qt::ISODate));
    expiry_->setDate(QDate::fromString(q.value("expiry_date").toString().left(10), Qt::ISODate));
    taxRate_->setRate(Decimal::fromJson(q.value("tax_rate"), 2).value_or(Decimal{0, 0}));
    discount_->setText(Money::fromJsonOrZero(q.value("discount_amount")).plain());
    terms_->setText(q.value("terms").toString());
    notes_->setPlainText(q.value("notes").toString());
    items_->setLines(
        LineItemEditor::fromJson(q.value("items").toArray(), line_items::Reading::WholeQuantities));
    setLocked(quote_rules::isLocked(q));
    lockNotice_->setText(quote_rules::lockNotice(q));
    lockNotice_->setVisible(locked_);
    recompute();
}

void QuoteEditorScreen::setLocked(bool locked) {
    locked_ = locked;
    for (QWidget* w : QList<QWidget*>{client_, issue_, expiry_, taxRate_, discount_, terms_, notes_, submit_})
        w->setEnabled(!locked);
    items_->setReadOnly(locked);
    if (!locked && creating_) submit_->setEnabled(!client_->currentId().isEmpty() && !busy_);
}

void QuoteEditorScreen::recompute() {
    if (!previewLines_) return; // still being built
    const Totals t = line_items::totals(items_->lines(), taxRate_->rate(),
                                        Money::parse(discount_->text()).value_or(Money()));
    const QString cur = currency();
    previewDates_->setText("Issued " + issue_->date().toString(formats::kDateForm) + " · Valid until " +
                           expiry_->date().toString(formats::kDateForm));
    previewBillTo_->setText("Bill to: " +
                            (client_->currentId().isEmpty() ? QStringLiteral("—") : client_->buttonText()));
    QStringList lines;
    for (const LineItem& l : line_items::counted(items_->lines()))
        lines << QStringLiteral("%1 — %2 × %3 = %4")
                     .arg(l.description.trimmed(), l.quantity.plain(),
                          line_items::priceInCents(l.unitPrice).display(cur),
                          line_items::total(l).display(cur));
    previewLines_->setText(lines.isEmpty() ? QStringLiteral("No items added") : lines.join('\n'));
    subtotal_->setText(t.subtotal.display(cur));
    taxLabel_->setText("Tax (" + formats::rate(taxRate_->rate()) + ")");
    tax_->setText(t.tax.display(cur));
    // Without a rate there is no tax row.
    const bool taxed = taxRate_->rate().units > 0;
    taxLabel_->setVisible(taxed);
    tax_->setVisible(taxed);
    discountValue_->setText(t.discount.isZero() ? t.discount.display(cur) : "-" + t.discount.display(cur));
    total_->setText(t.total.display(cur));
}

QString QuoteEditorScreen::totalText(const QString& name) const {
    if (name == "Subtotal") return subtotal_->text();
    if (name == "Tax") return tax_->text();
    if (name == "Total") return total_->text();
    return discountValue_->text();
}

QJsonObject QuoteEditorScreen::body() const {
    QJsonObject b;
    if (!client_->currentId().isEmpty()) b.insert("client_id", client_->currentId().toLongLong());
    b.insert("issue_date", issue_->date().toString("yyyy-MM-dd"));
    b.insert("expiry_date", expiry_->date().toString("yyyy-MM-dd"));
    // Only lines with a description count; links are kept on edits too: the catalogue counts their use.
    b.insert("items", line_items::json(items_->lines(), true));
    if (taxRate_->rate().units != 0) b.insert("tax_rate", taxRate_->rate().plain());
    const Money discount = Money::parse(discount_->text()).value_or(Money());
    if (!discount.isZero()) b.insert("discount_amount", discount.toJson());
    // On an edit, 0 is sent so that clearing a rate or discount sticks.
    if (!creating_ && !b.contains("tax_rate")) b.insert("tax_rate", 0);
    if (!creating_ && !b.contains("discount_amount")) b.insert("discount_amount", 0);
    if (!notes_->toPlainText().trimmed().isEmpty() || !creating_)
        b.insert("notes", notes_->toPlainText().trimmed());
    if (!terms_->text().trimmed().isEmpty() || !creating_) b.insert("terms", terms_->text().trimmed());
    if (creating_) {
        b.insert("template_id", template_->currentData().toString());
        b.insert("template_name", template_->currentText());
        b.insert("page", QJsonObject{{"size", "A4"}, {"orientation", "portrait"}});
    }
    return b;
}

void QuoteEditorScreen::submit() {
    if (busy_ || locked_ || !items_->readable() || !taxRate_->readable()) return;
    busy_ = true;
    submit_->setEnabled(false);
    submit_->setText(creating_ ? "Creating..." : "Saving…");
    const auto finish = [this] {
        busy_ = false;
        submit_->setText(creating_ ? "Create Quote" : "Save Changes");
        setLocked(locked_);
    };
    if (!creating_) {
        quote_ops::updateQuote(*app_.service, pid(), quoteId_, body(), this, [this, finish](const Reply& r) {
            finish();
            const Reply reply = r.withFallback("Failed to update quote");
            if (!reply) return banners_->setError(reply.error);
            banners_->setSuccess("Quote updated successfully");
            fill(reply.payload.value("quote").toObject());
        });
        return;
    }
    quote_ops::createQuote(*app_.service, pid(), body(), this, [this, finish](const Reply& r) {
        finish();
        const Reply reply = r.withFallback("Failed to create quote");
        if (!reply) return banners_->setError(reply.error);
        const QJsonObject quote = reply.payload.value("quote").toObject();
        qint64 id = reply.payload.value("quote_id").toInteger();
        if (id <= 0) id = reply.payload.value("id").toInteger();
        if (id <= 0) id = quote.value("id").toInteger();
        if (id <= 0) return banners_->setError("Quote created but no id returned");
        created(id, quote);
    });
}

void QuoteEditorScreen::created(qint64 id, const QJsonObject& quote) {
    quoteId_ = id;
    auto* dialog = new DialogFrame("Send Quote to Client", this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->body()->addWidget(
        form::text("Quote created successfully! Would you like to send it to the client via email?"));
    QPushButton* skip = dialog->addButton("Skip");
    QPushButton* send = dialog->addButton("Send Email", "primary");
    sendDialog_ = dialog;
    bool* handled = new bool(false);
    connect(dialog, &QObject::destroyed, this, [handled] { delete handled; });
    connect(skip, &QPushButton::clicked, dialog, [this, dialog, handled] {
        *handled = true;
        dialog->accept();
        app_.router->navigate("/quotes", {{"success", "Quote created successfully."}});
    });
    connect(send, &QPushButton::clicked, dialog, [this, dialog, send, handled] {
        send->setEnabled(false);
        send->setText("Sending...");
        quote_ops::emailQuote(
            *app_.service, pid(), quoteId_, dialog, [this, dialog, handled](const Reply& r) {
                const Reply reply = r.withFallback("Failed to send email");
                *handled = true;
                dialog->accept();
                app_.router->navigate(
                    "/quotes", {{"success", reply ? QStringLiteral("Quote created and email sent to client.")
                                                  : QStringLiteral("Quote created successfully.")}});
            });
    });
    // Dismissed otherwise: the quote stays on screen with its links and actions.
    connect(dialog, &QDialog::finished, this, [this, quote, handled] {
        if (*handled) return;
        showLinks(quote);
    });
    dialog->open();
}

void QuoteEditorScreen::showLinks(const QJsonObject& quote) {
    idLabel_->setText(QStringLiteral("Quote ID: %1").arg(quoteId_));
    const QJsonObject links = quote.value("links").toObject();
    const auto link = [](const QString& label, const QString& url) {
        return QStringLiteral("%1: <a href=\"%2\">%2</a>").arg(label, url.toHtmlEscaped());
    };
    respondLink_->setText(link("Response page", links.value("respond").toString()));
    pdfLink_->setText(link("PDF", links.value("download").toString()));
    afterCreate_->show();
    setLocked(true); // created: further changes go through the editor
    submit_->hide();
}
