#include "InvoiceDetailScreen.h"

#include "InvoicePaymentsCard.h"
#include "InvoiceRules.h"
#include "InvoiceTransactionsCard.h"
#include "Money.h"
#include "app/Router.h"
#include "clients/ClientDialog.h"
#include "clients/ClientRules.h"
#include "identity/AuthSession.h"
#include "service/ClientOperations.h"
#include "service/Envelope.h"
#include "service/InvoiceOperations.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kNarrow = 980; // below this the cards stand in one column

QFrame* cardWith(const QString& title, QVBoxLayout*& v) {
    QFrame* card = form::card();
    v = new QVBoxLayout(card);
    v->setContentsMargins(20, 14, 20, 14);
    v->addWidget(form::text(title, "cardTitle"));
    return card;
}

// "December 15, 2026"
QString longDate(const QString& raw) {
    const QDate d = QDate::fromString(raw.left(10), "yyyy-MM-dd");
    return d.isValid() ? QLocale(QLocale::English, QLocale::UnitedStates).toString(d, "MMMM d, yyyy") : "—";
}

QDateEdit* dateEdit(const QString& name, const QString& value) {
    auto* d = new QDateEdit;
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat("yyyy-MM-dd");
    const QDate date = QDate::fromString(value.left(10), "yyyy-MM-dd");
    d->setDate(date.isValid() ? date : QDate::currentDate());
    return d;
}

void addPair(QGridLayout* grid, int row, const QString& label, QWidget* value) {
    grid->addWidget(form::fieldLabel(label), row * 2, 0);
    grid->addWidget(value, row * 2 + 1, 0);
}

// The chooser's label of a client: company, else company name, else first and last name.
QString clientLabel(const QJsonObject& c) {
    QString label = c.value("company").toString();
    if (label.isEmpty()) label = c.value("company_name").toString();
    if (label.isEmpty())
        label = (c.value("first_name").toString() + ' ' + c.value("last_name").toString()).trimmed();
    return label.isEmpty() ? "Unnamed client" : label;
}
} // namespace

InvoiceDetailScreen::InvoiceDetailScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("invoiceDetailScreen");
    invoiceId_ = args.params.value("invoiceId").toLongLong();
    page_ = form::scrollPage(this);
    banners_ = new StatusBanners;
    page_->addWidget(banners_);
    connect(app_.session, &AuthSession::portfolioChanged, this, &InvoiceDetailScreen::load);
    render();
    load();
}

qint64 InvoiceDetailScreen::pid() const {
    return app_.session->portfolio().value("id").toInteger();
}

QString InvoiceDetailScreen::currency() const {
    const QString own = client_rules::portfolioCurrency(app_.session->portfolio());
    return own.isEmpty() ? invoice_.value("currency").toString("ZAR") : own;
}

QString InvoiceDetailScreen::money(const QJsonValue& amount) const {
    return Money::fromJsonOrZero(amount).display(currency());
}

void InvoiceDetailScreen::load() {
    if (pid() <= 0 || invoiceId_ <= 0) {
        loading_ = false;
        render();
        return markReady();
    }
    invoice_ops::getInvoice(*app_.service, pid(), invoiceId_, this, [this](const ServiceResult& r) {
        loading_ = false;
        if (!r.ok)
            banners_->setFailure(r.error);
        else if (!envelope::replyFailed(
                     r.envelope(), [this](const QString& t) { banners_->setError(t); },
                     "Failed to fetch invoice")) {
            const QJsonObject found = invoice_rules::invoiceIn(r.envelope());
            if (found.isEmpty())
                banners_->setError("Invoice payload missing");
            else
                invoice_ = found;
        }
        if (!editing_) render();
        markReady();
    });
}

void InvoiceDetailScreen::loadClients() {
    client_ops::getClients(*app_.service, pid(), {}, this, [this](const Reply& r) {
        if (!r) return banners_->setError(r.error);
        clients_ = r.list({"clients"});
        if (!client_) return;
        const qint64 chosen = client_->currentData().toLongLong() ? client_->currentData().toLongLong()
                                                                  : invoice_.value("client_id").toInteger();
        client_->clear();
        for (const QJsonValue& v : clients_) {
            const QJsonObject c = v.toObject();
            client_->addItem(clientLabel(c) + "  ·  " + c.value("email").toString(),
                             c.value("id").toInteger());
        }
        client_->setCurrentIndex(std::max(0, client_->findData(chosen)));
    });
}

void InvoiceDetailScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    if (columns_)
        columns_->setDirection(width() < kNarrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void InvoiceDetailScreen::render() {
    columns_ = nullptr;
    delete body_;
    lines_.clear();
    totals_.clear();
    status_ = client_ = nullptr;
    body_ = new QWidget;
    auto* v = new QVBoxLayout(body_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    page_->addWidget(body_);
    if (invoice_.isEmpty()) {
        auto* back = form::link("Back to Billing");
        connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/billing"); });
        v->addWidget(back, 0, Qt::AlignLeft);
        QLabel* state = form::text(loading_ ? "Loading invoice..." : "Invoice not found", "muted");
        state->setObjectName("invoiceState");
        v->addWidget(state);
        v->addStretch();
        return;
    }
    v->addWidget(header());
    auto* columns = new QBoxLayout(width() < kNarrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    columns_ = columns;
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(16);
    right->setSpacing(16);
    left->addWidget(informationCard());
    left->addWidget(itemsCard());
    auto* transactions = new InvoiceTransactionsCard(app_, invoiceId_, currency());
    left->addWidget(transactions);
    left->addStretch();
    payments_ = new InvoicePaymentsCard(app_, invoice_, currency());
    connect(payments_, &InvoicePaymentsCard::changed, this, [this, transactions] {
        load();
        payments_->loadCredit();
        transactions->load();
    });
    if (!editing_)
        right->addWidget(payments_);
    else
        payments_->hide();
    right->addWidget(clientCard());
    right->addWidget(totalsCard());
    if (!invoice_.value("paid_at").toString().isEmpty()) {
        QVBoxLayout* pv = nullptr;
        QFrame* paid = cardWith("Payment Received", pv);
        paid->setObjectName("paymentReceived");
        pv->addWidget(form::text("Paid on " + longDate(invoice_.value("paid_at").toString())));
        right->addWidget(paid);
    }
    right->addStretch();
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    v->addLayout(columns);
    if (editing_) recompute();
}

QWidget* InvoiceDetailScreen::header() {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* back = form::link("Back to Billing");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/billing"); });
    v->addWidget(back, 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(form::heading(invoice_.value("invoice_number").toString()));
    const QString shown = invoice_.value("status").toString().toLower();
    QLabel* badge = form::text(invoice_rules::statusLabel(shown), "badge");
    badge->setProperty("tone", invoice_rules::statusTone(shown));
    titleRow->addWidget(badge, 0, Qt::AlignVCenter);
    titleRow->addStretch();
    titles->addLayout(titleRow);
    titles->addWidget(form::line("Invoice Details & Management"));
    row->addLayout(titles, 1);
    if (editing_) {
        auto* cancel = new QPushButton("Cancel");
        auto* saveButton = form::primary(saving_ ? "Saving..." : "Save Changes");
        saveButton->setObjectName("saveInvoice");
        saveButton->setEnabled(!saving_);
        connect(cancel, &QPushButton::clicked, this, &InvoiceDetailScreen::cancelEditing);
        connect(saveButton, &QPushButton::clicked, this, &InvoiceDetailScreen::save);
        row->addWidget(cancel, 0, Qt::AlignTop);
        row->addWidget(saveButton, 0, Qt::AlignTop);
    } else {
        // The PDF comes from the document service; until it is connected the button waits.
        auto* pdf = new QPushButton("Download PDF");
        pdf->setEnabled(false);
        const bool draft = shown == "draft";
        auto* sendButton = new QPushButton(draft      ? "Draft - Cannot Send"
                                           : sending_ ? "Sending..."
                                                      : "Send Invoice");
        sendButton->setObjectName("sendInvoice");
        sendButton->setEnabled(!draft && !sending_);
        if (draft) sendButton->setToolTip("Convert invoice from Draft (edit & change status) before sending");
        auto* edit = form::primary("Edit Invoice");
        edit->setObjectName("editInvoice");
        connect(sendButton, &QPushButton::clicked, this, &InvoiceDetailScreen::send);
        connect(edit, &QPushButton::clicked, this, &InvoiceDetailScreen::startEditing);
        for (QPushButton* b : {pdf, sendButton, edit})
            row->addWidget(b, 0, Qt::AlignTop);
        if (draft) {
            v->addLayout(row);
            v->addWidget(
                form::text("Convert invoice from Draft (edit & change status) before sending", "muted"), 0,
                Qt::AlignRight);
            return box;
        }
    }
    v->addLayout(row);
    return box;
}

QWidget* InvoiceDetailScreen::informationCard() {
    QVBoxLayout* v = nullptr;
    QFrame* card = cardWith("Invoice Information", v);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    if (!editing_) {
        const QList<QPair<QString, QString>> pairs = {
            {"Invoice Number", invoice_.value("invoice_number").toString()},
            {"Status", invoice_.value("status").toString()},
            {"Issue Date", longDate(invoice_.value("issue_date").toString())},
            {"Due Date", longDate(invoice_.value("due_date").toString())},
            {"Terms", invoice_.value("terms").toString()},
            {"Notes", invoice_.value("notes").toString()}};
        for (int i = 0; i < pairs.size(); ++i) {
            grid->addWidget(form::fieldLabel(pairs[i].first), (i / 2) * 2, i % 2);
            grid->addWidget(form::text(pairs[i].second.isEmpty() ? "—" : pairs[i].second), (i / 2) * 2 + 1,
                            i % 2);
        }
        v->addLayout(grid);
        return card;
    }
    auto* number = new QLineEdit(invoice_.value("invoice_number").toString());
    number->setReadOnly(true);
    number->setToolTip("Invoice number is read-only");
    status_ = new QComboBox;
    status_->setObjectName("statusField");
    // "Overdue" follows from the due date; the service keeps the other four.
    for (const auto& [value, label] : invoice_rules::statuses())
        if (value != "overdue") status_->addItem(label, value);
    status_->setCurrentIndex(std::max(0, status_->findData(invoice_.value("status").toString().toLower())));
    issue_ = dateEdit("issueDate", invoice_.value("issue_date").toString());
    due_ = dateEdit("dueDate", invoice_.value("due_date").toString());
    connect(issue_, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { due_->setDate(invoice_rules::dueAfterIssueChange(d, due_->date())); });
    terms_ = form::input("Net 7 days", "termsField");
    terms_->setText(invoice_.value("terms").toString());
    notes_ = new QPlainTextEdit(invoice_.value("notes").toString());
    notes_->setPlaceholderText("Additional notes or instructions");
    notes_->setMaximumHeight(80);
    auto* l = new QGridLayout;
    l->addWidget(form::fieldLabel("Invoice Number"), 0, 0);
    l->addWidget(number, 1, 0);
    l->addWidget(form::fieldLabel("Status"), 0, 1);
    l->addWidget(status_, 1, 1);
    l->addWidget(form::fieldLabel("Issue Date"), 2, 0);
    l->addWidget(issue_, 3, 0);
    l->addWidget(form::fieldLabel("Due Date"), 2, 1);
    l->addWidget(due_, 3, 1);
    l->addWidget(form::fieldLabel("Terms"), 4, 0, 1, 2);
    l->addWidget(terms_, 5, 0, 1, 2);
    l->addWidget(form::fieldLabel("Notes"), 6, 0, 1, 2);
    l->addWidget(notes_, 7, 0, 1, 2);
    v->addLayout(l);
    return card;
}

QWidget* InvoiceDetailScreen::itemsCard() {
    QVBoxLayout* v = nullptr;
    QFrame* card = cardWith("Invoice Items", v);
    if (editing_) {
        auto* add = new QPushButton("Add Item");
        add->setObjectName("addItem");
        connect(add, &QPushButton::clicked, this, [this] { addLine(); });
        v->addWidget(add, 0, Qt::AlignRight);
    }
    auto* head = new QGridLayout;
    const QStringList titles = {"Description", "Quantity", "Unit Price", "Total"};
    for (int i = 0; i < titles.size(); ++i)
        head->addWidget(form::fieldLabel(titles[i]), 0, i);
    head->setColumnStretch(0, editing_ ? 2 : 3);
    for (int i = 1; i < 4; ++i) {
        head->setColumnStretch(i, 1);
        head->setColumnMinimumWidth(i, editing_ ? 96 : 0);
    }
    if (editing_) head->setColumnMinimumWidth(4, 96);
    v->addLayout(head);
    lineBox_ = new QVBoxLayout;
    v->addLayout(lineBox_);
    for (const QJsonValue& item : invoice_.value("items").toArray()) {
        const QJsonObject i = item.toObject();
        if (editing_) {
            addLine(i);
            continue;
        }
        auto* row = new QGridLayout;
        row->addWidget(form::text(i.value("description").toString()), 0, 0);
        row->addWidget(form::text(i.value("quantity").toString()), 0, 1);
        row->addWidget(form::text(money(i.value("unit_price"))), 0, 2);
        row->addWidget(form::text(money(i.value("total_price"))), 0, 3);
        row->setColumnStretch(0, 3);
        for (int c = 1; c < 4; ++c)
            row->setColumnStretch(c, 1);
        lineBox_->addLayout(row);
    }
    if (!editing_ && invoice_.value("items").toArray().isEmpty())
        v->addWidget(form::text("No items", "muted"));
    return card;
}

void InvoiceDetailScreen::addLine(const QJsonObject& item) {
    auto* row = new QWidget;
    auto* g = new QGridLayout(row);
    g->setContentsMargins(0, 0, 0, 0);
    LineEditors line{form::input("Item description"), form::input("1.00"), form::input("0.00"),
                     form::text("0.00"), row};
    line.description->setText(item.value("description").toString());
    line.quantity->setText(item.isEmpty() ? "1.00" : item.value("quantity").toString());
    line.unitPrice->setText(item.isEmpty() ? "0.00"
                                           : Money::fromJsonOrZero(item.value("unit_price")).plain());
    line.total->setText(item.isEmpty() ? money(QJsonValue(0)) : money(item.value("total_price")));
    auto* remove = new QPushButton("Remove");
    remove->setProperty("kind", "danger");
    g->addWidget(line.description, 0, 0);
    g->addWidget(line.quantity, 0, 1);
    g->addWidget(line.unitPrice, 0, 2);
    g->addWidget(line.total, 0, 3);
    g->addWidget(remove, 0, 4);
    g->setColumnStretch(0, 2);
    for (int c = 1; c < 4; ++c)
        g->setColumnStretch(c, 1);
    for (QLineEdit* e : {line.quantity, line.unitPrice}) {
        e->setMinimumWidth(96);
        e->setAlignment(Qt::AlignRight);
    }
    line.total->setMinimumWidth(110);
    line.total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineBox_->addWidget(row);
    lines_ << line;
    for (QLineEdit* e : {line.quantity, line.unitPrice, line.description})
        connect(e, &QLineEdit::textChanged, this, &InvoiceDetailScreen::recompute);
    connect(remove, &QPushButton::clicked, this, [this, row] {
        lines_.removeIf([row](const LineEditors& l) { return l.row == row; });
        row->deleteLater();
        recompute();
    });
}

QWidget* InvoiceDetailScreen::clientCard() {
    QVBoxLayout* v = nullptr;
    QFrame* card = cardWith("Client Information", v);
    if (!editing_) {
        auto* grid = new QGridLayout;
        int row = 0;
        const auto show = [&](const QString& label, const QString& value, bool always) {
            if (value.isEmpty() && !always) return;
            addPair(grid, row++, label, form::text(value.isEmpty() ? "—" : value));
        };
        show("Client Name", invoice_.value("client_name").toString(), true);
        show("Company", invoice_.value("client_company").toString(), false);
        show("Email", invoice_.value("client_email").toString(), true);
        show("Phone", invoice_.value("client_phone").toString(), false);
        show("Address", invoice_.value("client_address").toString(), false);
        v->addLayout(grid);
        return card;
    }
    v->addWidget(form::fieldLabel("Select Client"));
    client_ = new QComboBox;
    client_->setObjectName("clientField");
    client_->setEditable(true);
    client_->setInsertPolicy(QComboBox::NoInsert);
    client_->lineEdit()->setPlaceholderText("Search clients...");
    client_->addItem(invoice_.value("client_company").toString().isEmpty()
                         ? invoice_.value("client_name").toString()
                         : invoice_.value("client_company").toString(),
                     invoice_.value("client_id").toInteger());
    v->addWidget(client_);
    auto* newClient = new QPushButton("New Client");
    connect(newClient, &QPushButton::clicked, this, [this] {
        auto* dialog = new NewClientDialog(app_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &ClientDialog::created, this, [this](const QJsonObject& c) {
            client_->addItem(clientLabel(c), c.value("id").toInteger());
            client_->setCurrentIndex(client_->count() - 1);
            loadClients();
        });
        dialog->open();
    });
    v->addWidget(newClient, 0, Qt::AlignLeft);
    QLabel* billTo = form::text({}, "muted");
    billTo->setObjectName("billTo");
    v->addWidget(form::fieldLabel("Bill To"));
    v->addWidget(billTo);
    const auto preview = [this, billTo] {
        const qint64 id = client_->currentData().toLongLong();
        for (const QJsonValue& value : clients_) {
            const QJsonObject c = value.toObject();
            if (c.value("id").toInteger() != id) continue;
            QStringList lines{clientLabel(c), c.value("email").toString()};
            if (!c.value("phone").toString().isEmpty()) lines << "Phone: " + c.value("phone").toString();
            lines << "Client No: " + c.value("client_number").toString(QString::number(id));
            QStringList place;
            for (const char* f : {"city", "state", "zip_code"})
                if (!c.value(f).toString().isEmpty()) place << c.value(f).toString();
            for (const QString& l :
                 {c.value("address").toString(), place.join(", "), c.value("country").toString()})
                if (!l.isEmpty()) lines << l;
            lines.removeAll(QString());
            return billTo->setText(lines.join('\n'));
        }
        billTo->setText(invoice_.value("client_name").toString());
    };
    connect(client_, &QComboBox::currentIndexChanged, this, preview);
    preview();
    return card;
}

QWidget* InvoiceDetailScreen::totalsCard() {
    QVBoxLayout* v = nullptr;
    QFrame* card = cardWith("Invoice Totals", v);
    if (editing_) {
        taxRate_ = form::input("15", "taxRateField");
        taxRate_->setText(invoice_.value("tax_rate").toString());
        discount_ = form::input("0.00", "discountField");
        discount_->setText(Money::fromJsonOrZero(invoice_.value("discount_amount")).plain());
        for (QLineEdit* e : {taxRate_, discount_})
            connect(e, &QLineEdit::textChanged, this, &InvoiceDetailScreen::recompute);
        form::addField(v, "Tax Rate (%)", taxRate_);
        form::addField(v, "Discount Amount", discount_);
    }
    const Decimal rate = Decimal::fromJson(invoice_.value("tax_rate"), 2).value_or(Decimal{});
    const QList<std::tuple<QString, QString, QString>> rows = {
        {"Subtotal", "Subtotal:", money(invoice_.value("subtotal"))},
        {"Tax", QStringLiteral("Tax (%1%):").arg(rate.plain()), money(invoice_.value("tax_amount"))},
        {"Discount", "Discount:", "-" + money(invoice_.value("discount_amount"))},
        {"Total", "Total:", money(invoice_.value("total_amount"))}};
    for (const auto& [key, label, value] : rows) {
        auto* line = new QHBoxLayout;
        QLabel* name = form::text(label, key == "Total" ? "cardTitle" : "muted");
        QLabel* amount = form::text(value, key == "Total" ? "cardTitle" : QString());
        amount->setAlignment(Qt::AlignRight);
        line->addWidget(name, 1);
        line->addWidget(amount);
        auto* holder = new QWidget;
        holder->setLayout(line);
        line->setContentsMargins(0, 0, 0, 0);
        holder->setProperty("totalName", key);
        name->setProperty("totalLabel", true);
        v->addWidget(holder);
        totals_.insert(key, amount);
        totals_.insert(key + "Label", name);
        if (key == "Discount")
            holder->setVisible(Money::fromJsonOrZero(invoice_.value("discount_amount")).cents() > 0);
    }
    return card;
}

void InvoiceDetailScreen::recompute() {
    if (!editing_ || !taxRate_) return;
    QList<invoice_rules::EditLine> typed;
    for (const LineEditors& l : lines_)
        typed << invoice_rules::EditLine{l.description->text(), l.quantity->text(), l.unitPrice->text()};
    const auto t = invoice_rules::editTotals(typed, taxRate_->text(), discount_->text());
    for (int i = 0; i < lines_.size(); ++i)
        lines_[i].total->setText(t.lineTotals[i].display(currency()));
    totals_["Subtotal"]->setText(t.totals.subtotal.display(currency()));
    totals_["TaxLabel"]->setText(
        QStringLiteral("Tax (%1%):").arg(Decimal::parse(taxRate_->text(), 2).value_or(Decimal{}).plain()));
    totals_["Tax"]->setText(t.totals.tax.display(currency()));
    totals_["Discount"]->setText("-" + t.totals.discount.display(currency()));
    totals_["Discount"]->parentWidget()->setVisible(t.totals.discount.cents() > 0);
    totals_["Total"]->setText(t.totals.total.display(currency()));
}

QString InvoiceDetailScreen::totalText(const QString& name) const {
    return totals_.contains(name) ? totals_.value(name)->text() : QString();
}

void InvoiceDetailScreen::startEditing() {
    editing_ = true;
    render();
    loadClients();
}

void InvoiceDetailScreen::cancelEditing() {
    editing_ = false;
    render(); // the form starts again from the loaded invoice
}

void InvoiceDetailScreen::save() {
    QList<invoice_rules::EditLine> typed;
    QJsonArray items;
    for (int i = 0; i < lines_.size(); ++i) {
        const LineEditors& l = lines_[i];
        typed << invoice_rules::EditLine{l.description->text(), l.quantity->text(), l.unitPrice->text()};
        items.append(QJsonObject{{"description", l.description->text().trimmed()},
                                 {"quantity", Decimal::parse(l.quantity->text()).value_or(Decimal{}).plain()},
                                 {"unit_price", Money::parse(l.unitPrice->text()).value_or(Money()).plain()},
                                 {"sort_order", i}});
    }
    const auto t = invoice_rules::editTotals(typed, taxRate_->text(), discount_->text());
    for (int i = 0; i < items.size(); ++i) {
        QJsonObject item = items[i].toObject();
        item.insert("total_price", t.lineTotals[i].plain());
        items[i] = item;
    }
    const QJsonObject form{{"client_id", client_->currentData().toLongLong()},
                           {"invoice_number", invoice_.value("invoice_number")},
                           {"status", status_->currentData().toString()},
                           {"issue_date", issue_->date().toString("yyyy-MM-dd")},
                           {"due_date", due_->date().toString("yyyy-MM-dd")},
                           {"subtotal", t.totals.subtotal.plain()},
                           {"tax_rate", Decimal::parse(taxRate_->text(), 2).value_or(Decimal{}).plain()},
                           {"tax_amount", t.totals.tax.plain()},
                           {"discount_amount", t.totals.discount.plain()},
                           {"total_amount", t.totals.total.plain()},
                           {"currency", invoice_.value("currency").toString(currency())},
                           {"notes", notes_->toPlainText()},
                           {"terms", terms_->text()},
                           {"items", items}};
    saving_ = true;
    auto* button = findChild<QPushButton*>("saveInvoice");
    button->setText("Saving...");
    button->setEnabled(false);
    invoice_ops::updateInvoice(
        *app_.service, pid(), invoiceId_, form, this, [this, button](const ServiceResult& r) {
            saving_ = false;
            const QString failure = invoice_rules::failureText(r, "Failed to update invoice");
            if (!failure.isEmpty()) { // the form keeps what was typed
                banners_->setError(failure);
                button->setText("Save Changes");
                button->setEnabled(true);
                return;
            }
            const QJsonObject updated = invoice_rules::invoiceIn(r.envelope());
            if (!updated.isEmpty()) invoice_ = updated;
            editing_ = false;
            banners_->setSuccess("Invoice updated successfully");
            render();
            load();
        });
}

void InvoiceDetailScreen::send() {
    sending_ = true;
    render();
    invoice_ops::resendInvoice(*app_.service, pid(), invoiceId_, {}, this, [this](const ServiceResult& r) {
        sending_ = false;
        const QString failure = invoice_rules::failureText(r, "Failed to send invoice");
        if (!failure.isEmpty()) {
            banners_->setError(failure);
            return render();
        }
        const QJsonObject sent = invoice_rules::invoiceIn(r.envelope());
        if (!sent.isEmpty()) invoice_ = sent;
        banners_->setSuccess(invoice_rules::textMessage(r.envelope(), "Invoice sent"));
        render();
        if (sent.isEmpty()) load();
    });
}
