#include "InvoiceDetailScreen.h"

#include "CreditNoteDialog.h"
#include "InvoiceClientCard.h"
#include "InvoiceCreditNotesCard.h"
#include "InvoiceInformationCard.h"
#include "InvoiceItemsCard.h"
#include "InvoicePaymentsCard.h"
#include "InvoiceRules.h"
#include "InvoiceTotalsCard.h"
#include "InvoiceTransactionsCard.h"
#include "LineItemEditor.h"
#include "Money.h"
#include "clients/ClientRules.h"
#include "documents/PdfFiles.h"
#include "nav/Router.h"
#include "service/InvoiceOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/DetailShell.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QBoxLayout>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kNarrow = 980; // below this the cards stand in one column
}

InvoiceDetailScreen::InvoiceDetailScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("invoiceDetailScreen");
    invoiceId_ = args.params.value("invoiceId").toLongLong();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    shell_ = new DetailShell;
    v->addWidget(shell_);
    connect(shell_->addBackLink("Back to Billing"), &QPushButton::clicked, this,
            [this] { app_.router->navigate("/billing"); });
    // The PDF is the one the client receives, printed by the service from the stored invoice.
    pdf_ = shell_->addAction("Download PDF");
    pdf_->setObjectName("downloadInvoicePdf");
    connect(pdf_, &QPushButton::clicked, this, &InvoiceDetailScreen::downloadPdf);
    print_ = shell_->addAction("Print");
    print_->setObjectName("printInvoice");
    connect(print_, &QPushButton::clicked, this, &InvoiceDetailScreen::printPdf);
    send_ = shell_->addAction("Send Invoice");
    send_->setObjectName("sendInvoice");
    edit_ = shell_->addAction("Edit Invoice", "primary");
    edit_->setObjectName("editInvoice");
    credit_ = shell_->addAction("Create credit note");
    credit_->setObjectName("createCreditNote");
    connect(credit_, &QPushButton::clicked, this, &InvoiceDetailScreen::createCreditNote);
    cancel_ = shell_->addAction("Cancel");
    save_ = shell_->addAction("Save Changes", "primary");
    save_->setObjectName("saveInvoice");
    connect(send_, &QPushButton::clicked, this, &InvoiceDetailScreen::send);
    connect(edit_, &QPushButton::clicked, this, &InvoiceDetailScreen::startEditing);
    connect(cancel_, &QPushButton::clicked, this, &InvoiceDetailScreen::cancelEditing);
    connect(save_, &QPushButton::clicked, this, &InvoiceDetailScreen::save);
    draftNote_ = form::text("Convert invoice from Draft (edit & change status) before sending", "muted");
    draftNote_->setAlignment(Qt::AlignRight);
    shell_->addSummary(draftNote_);
    issuedNote_ =
        form::text("Issued invoices keep their lines and number: correct one with a credit note. Only a "
                   "draft can be edited or deleted.",
                   "muted");
    issuedNote_->setObjectName("issuedInvoiceNote");
    issuedNote_->setAlignment(Qt::AlignRight);
    shell_->addSummary(issuedNote_);
    body_ = new QWidget;
    shell_->addSection(body_, 1);
    connect(shell_, &DetailShell::retryRequested, this, &InvoiceDetailScreen::load);
    connect(app_.session, &AuthSession::portfolioChanged, this, &InvoiceDetailScreen::load);
    shell_->showLoading("Loading invoice...");
    showActions();
    load();
}

qint64 InvoiceDetailScreen::pid() const {
    return app_.session->portfolioId();
}

QString InvoiceDetailScreen::currency() const {
    const QString own = client_rules::portfolioCurrency(app_.session->portfolio());
    return own.isEmpty() ? invoice_.value("currency").toString("ZAR") : own;
}

StatusBanners* InvoiceDetailScreen::banners() const {
    return shell_->banners();
}

void InvoiceDetailScreen::load() {
    if (pid() <= 0 || invoiceId_ <= 0) {
        shell_->showEmpty("Invoice not found");
        return markReady();
    }
    if (invoice_.isEmpty()) shell_->showLoading("Loading invoice...");
    invoice_ops::getInvoice(*app_.service, pid(), invoiceId_, this, [this](const Reply& r) {
        const QString failure = invoice_rules::failureText(r, "Failed to fetch invoice");
        const QJsonObject found = failure.isEmpty() ? invoice_rules::invoiceIn(r) : QJsonObject{};
        if (!failure.isEmpty()) {
            banners()->setError(failure);
            if (invoice_.isEmpty()) shell_->showError(failure); // a reload keeps what was shown
        } else if (found.isEmpty()) {
            banners()->setError("Invoice payload missing");
            if (invoice_.isEmpty()) shell_->showEmpty("Invoice not found");
        } else {
            invoice_ = found;
            if (!editing_) render();
        }
        markReady();
    });
}

void InvoiceDetailScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    if (columns_)
        columns_->setDirection(width() < kNarrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void InvoiceDetailScreen::showActions() {
    const QString status = invoice_.value("status").toString().toLower();
    const bool draft = status == "draft";
    const bool loaded = !invoice_.isEmpty();
    for (QPushButton* b : {pdf_, print_, send_})
        b->setVisible(!editing_);
    edit_->setVisible(!editing_ && (draft || !loaded));
    credit_->setVisible(!editing_ && loaded && !draft);
    issuedNote_->setVisible(!editing_ && loaded && !draft);
    for (QPushButton* b : {cancel_, save_})
        b->setVisible(editing_);
    send_->setText(draft ? "Draft - Cannot Send" : sending_ ? "Sending..." : "Send Invoice");
    send_->setEnabled(!draft && !sending_);
    send_->setToolTip(draft ? "Convert invoice from Draft (edit & change status) before sending" : QString());
    draftNote_->setVisible(draft && !editing_);
    save_->setText(saving_ ? "Saving..." : "Save Changes");
    save_->setEnabled(!saving_);
}

void InvoiceDetailScreen::render() {
    const QString status = invoice_rules::shownStatus(invoice_);
    shell_->setTitle(invoice_.value("invoice_number").toString(), "Invoice Details & Management");
    shell_->setBadge(invoice_rules::statusLabel(status), invoice_rules::statusTone(status));
    showActions();
    delete body_->layout();
    for (QWidget* child : body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    columns_ = new QBoxLayout(width() < kNarrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, body_);
    columns_->setContentsMargins(0, 0, 0, 0);
    columns_->setSpacing(16);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(16);
    right->setSpacing(16);
    information_ = new InvoiceInformationCard(invoice_, editing_);
    itemsCard_ = new InvoiceItemsCard(invoice_, currency(), editing_, app_.appearance->colour("danger"));
    auto* transactions = new InvoiceTransactionsCard(app_, invoiceId_, currency());
    left->addWidget(information_);
    left->addWidget(itemsCard_);
    left->addWidget(transactions);
    left->addStretch();
    payments_ = new InvoicePaymentsCard(app_, invoice_, currency());
    connect(payments_, &InvoicePaymentsCard::changed, this, [this, transactions] {
        load();
        payments_->loadCredit();
        transactions->load();
    });
    payments_->setVisible(!editing_);
    client_ = new InvoiceClientCard(app_, invoice_, editing_);
    connect(client_, &InvoiceClientCard::failed, banners(), &StatusBanners::setError);
    totals_ = new InvoiceTotalsCard(invoice_, currency(), editing_);
    right->addWidget(payments_);
    if (!invoice_.value("credit_notes").toArray().isEmpty()) {
        auto* notes = new InvoiceCreditNotesCard(app_, invoice_, currency());
        connect(notes, &InvoiceCreditNotesCard::failed, banners(), &StatusBanners::setError);
        connect(notes, &InvoiceCreditNotesCard::succeeded, banners(), &StatusBanners::setSuccess);
        right->addWidget(notes);
    }
    right->addWidget(client_);
    right->addWidget(totals_);
    if (!invoice_.value("paid_at").toString().isEmpty()) {
        QFrame* paid = form::card();
        paid->setObjectName("paymentReceived");
        auto* pv = new QVBoxLayout(paid);
        pv->setContentsMargins(20, 14, 20, 14);
        pv->addWidget(form::text("Payment Received", "cardTitle"));
        pv->addWidget(
            form::text("Paid on " + invoice_rules::shownDate(invoice_.value("paid_at").toString())));
        right->addWidget(paid);
    }
    right->addStretch();
    columns_->addLayout(left, 3);
    columns_->addLayout(right, 2);
    if (editing_) {
        connect(itemsCard_->editor(), &LineItemEditor::changed, this, &InvoiceDetailScreen::recompute);
        connect(totals_, &InvoiceTotalsCard::changed, this, &InvoiceDetailScreen::recompute);
        recompute();
    }
    shell_->showContent();
}

void InvoiceDetailScreen::recompute() {
    if (!editing_ || !items()) return;
    totals_->setTotals(line_items::totals(items()->lines(), totals_->taxRate(), totals_->discount()),
                       totals_->taxRate());
}

LineItemEditor* InvoiceDetailScreen::items() const {
    return itemsCard_ ? itemsCard_->editor() : nullptr;
}
QLineEdit* InvoiceDetailScreen::taxRateField() const {
    return totals_ ? totals_->taxRateField() : nullptr;
}
QLineEdit* InvoiceDetailScreen::discountField() const {
    return totals_ ? totals_->discountField() : nullptr;
}
QComboBox* InvoiceDetailScreen::statusField() const {
    return information_ ? information_->statusField() : nullptr;
}
QString InvoiceDetailScreen::totalText(const QString& name) const {
    return totals_ ? totals_->text(name) : QString();
}

void InvoiceDetailScreen::startEditing() {
    editing_ = true;
    render();
}

void InvoiceDetailScreen::cancelEditing() {
    editing_ = false;
    render(); // the form starts again from the loaded invoice
}

void InvoiceDetailScreen::save() {
    if (!items()->readable() || !totals_->readable())
        return banners()->setError("Correct the fields marked in red before saving.");
    // The lines keep their catalogue links: the catalogue counts their use.
    const QJsonArray items = line_items::json(this->items()->lines(), true);
    const Totals t = line_items::totals(this->items()->lines(), totals_->taxRate(), totals_->discount());
    QJsonObject form = information_->form();
    for (const auto& [key, value] :
         QList<QPair<QString, QJsonValue>>{{"client_id", client_->clientId()},
                                           {"invoice_number", invoice_.value("invoice_number")},
                                           {"subtotal", t.subtotal.plain()},
                                           {"tax_rate", totals_->taxRate().plain()},
                                           {"tax_amount", t.tax.plain()},
                                           {"discount_amount", t.discount.plain()},
                                           {"total_amount", t.total.plain()},
                                           {"currency", invoice_.value("currency").toString(currency())},
                                           {"items", items}})
        form.insert(key, value);
    saving_ = true;
    showActions();
    invoice_ops::updateInvoice(*app_.service, pid(), invoiceId_, form, this, [this](const Reply& r) {
        saving_ = false;
        const QString failure = invoice_rules::failureText(r, "Failed to update invoice");
        if (!failure.isEmpty()) { // the form keeps what was typed
            banners()->setError(failure);
            return showActions();
        }
        const QJsonObject updated = invoice_rules::invoiceIn(r);
        if (!updated.isEmpty()) invoice_ = updated;
        editing_ = false;
        banners()->setSuccess("Invoice updated successfully");
        render();
        load();
    });
}

void InvoiceDetailScreen::downloadPdf() {
    pdf_->setEnabled(false);
    pdf_->setText("Preparing PDF...");
    invoice_ops::downloadInvoicePdf(*app_.service, pid(), invoiceId_, this, [this](const Reply& r) {
        pdf_->setEnabled(true);
        pdf_->setText("Download PDF");
        if (!r) return banners()->setError(r.error);
        const QString name = invoice_.value("invoice_number").toString("invoice") + ".pdf";
        pdf_files::savePdf(*app_.service->network(), pdf_request::Result{r.file, {}, {}, r.status}, name,
                           this, [this](const pdf_files::Saving& s) {
                               if (!s.failure.isEmpty()) banners()->setError(s.failure);
                               if (s.saved()) banners()->setSuccess("PDF downloaded successfully");
                           });
    });
}

// The same PDF, opened in the system's viewer to print.
void InvoiceDetailScreen::printPdf() {
    print_->setEnabled(false);
    invoice_ops::downloadInvoicePdf(*app_.service, pid(), invoiceId_, this, [this](const Reply& r) {
        print_->setEnabled(true);
        if (!r) return banners()->setError(r.error);
        const QString failure =
            pdf_files::openPdf(r.file, invoice_.value("invoice_number").toString("invoice") + ".pdf");
        failure.isEmpty() ? banners()->setSuccess("The invoice is open in your PDF viewer to print")
                          : banners()->setError(failure);
    });
}

void InvoiceDetailScreen::createCreditNote() {
    auto* dialog = new CreditNoteDialog(app_, invoiceId_, invoice_.value("invoice_number").toString(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CreditNoteDialog::issued, this, [this](const QString& message) {
        banners()->setSuccess(message);
        load();
    });
    dialog->open();
}

void InvoiceDetailScreen::send() {
    sending_ = true;
    showActions();
    invoice_ops::resendInvoice(*app_.service, pid(), invoiceId_, {}, this, [this](const Reply& r) {
        sending_ = false;
        const QString failure = invoice_rules::failureText(r, "Failed to send invoice");
        if (!failure.isEmpty()) {
            banners()->setError(failure);
            return showActions();
        }
        const QJsonObject sent = invoice_rules::invoiceIn(r);
        if (!sent.isEmpty()) invoice_ = sent;
        banners()->showDelivery(r);
        render();
        if (sent.isEmpty()) load();
    });
}
