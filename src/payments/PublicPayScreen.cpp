#include "PublicPayScreen.h"

#include "Money.h"
#include "PayHandoverDialog.h"
#include "PayRules.h"
#include "core/Formats.h"
#include "core/PublicFiles.h"
#include "service/PaymentOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "ui/FormParts.h"
#include "ui/RemoteImage.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString nonEmpty(const QJsonObject& o, const QStringList& keys) {
    for (const QString& k : keys)
        if (const QString v = o.value(k).toString().trimmed(); !v.isEmpty()) return v;
    return {};
}

QString shownDate(const QJsonValue& day) {
    const QString text = formats::shortDate(day.toString());
    return text.isEmpty() ? QStringLiteral("Pending") : text;
}

QLabel* pair(QGridLayout* grid, int row, int column, const QString& title, const QString& value) {
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(form::text(title, "muted"));
    auto* v = form::text(value);
    box->addWidget(v);
    grid->addLayout(box, row, column, Qt::AlignTop);
    return v;
}

} // namespace

PublicPayScreen::PublicPayScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("publicPayScreen");
    token_ = args.params.value("token").trimmed();
    QString status = args.location.queryValue("status");
    if (status.isEmpty()) status = args.location.queryValue("payment_status");
    if (status.isEmpty()) status = args.location.queryValue("result");
    returnState_ = pay_rules::returnState(status);

    body_ = form::scrollPage(this);
    banners_ = new StatusBanners;
    body_->addWidget(banners_);
    if (token_.isEmpty()) {
        banners_->setError("Missing payment token");
        markReady();
        return;
    }
    load();
}

void PublicPayScreen::load() {
    auto* state = new StateView;
    state->showLoading("Loading invoice...");
    content_ = state;
    body_->addWidget(state);
    payment_ops::getPublicInvoiceDetails(
        *app_.service, token_, this, [this, state](const ServiceResult& result) {
            const Reply reply = Reply::read(result, "Failed to load invoice");
            if (!reply) {
                state->showError(reply.error);
                banners_->setError(reply.error);
                connect(
                    state, &StateView::retryRequested, this,
                    [this, state] {
                        state->deleteLater();
                        load();
                    },
                    Qt::UniqueConnection);
                markReady();
                return;
            }
            portfolio_ = reply.payload.value("portfolio").toObject();
            invoice_ = reply.payload.value("invoice").toObject();
            items_ = reply.payload.value("items").toArray();
            gateways_ = reply.payload.value("gateways").toArray();
            currency_ = nonEmpty(invoice_, {"currency"});
            if (currency_.isEmpty()) currency_ = nonEmpty(portfolio_, {"currency"});
            if (currency_.isEmpty()) currency_ = "ZAR";
            // The whole outstanding amount, locked: what is still owed, else the total.
            const QJsonValue due = invoice_.contains("balance_due") ? invoice_.value("balance_due")
                                                                    : invoice_.value("total_amount");
            amount_ = pay_rules::normaliseAmount(due.isDouble() ? QString::number(due.toDouble(), 'f', 2)
                                                                : due.toString());
            chosen_ = pay_rules::preselected(gateways_);
            const QString business = nonEmpty(portfolio_, {"trading_name", "name"});
            window()->setWindowTitle(business.isEmpty() ? "Invoice Payment Request"
                                                        : "Invoice Payment Request - " + business);
            state->deleteLater();
            render();
            markReady();
        });
}

void PublicPayScreen::render() {
    choices_.clear();
    choiceStates_.clear();
    content_ = new QWidget;
    auto* v = new QVBoxLayout(content_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    v->addWidget(invoiceView());
    const QString number = nonEmpty(invoice_, {"invoice_number"});
    const QString status = invoice_.value("status").toString().toLower();
    if (returnState_ == "complete") {
        panelText_ = "Payment completed";
        v->addWidget(notice("Payment completed", "Payment received",
                            "The payment for invoice " + number +
                                " has been completed successfully. You may close this page once you have "
                                "finished reviewing the details."));
    } else if (returnState_ == "cancelled") {
        panelText_ = "Payment cancelled";
        v->addWidget(notice("Payment cancelled", "Checkout was not completed",
                            "The payment process for invoice " + number +
                                " was cancelled before completion. You can review the invoice below and "
                                "start the payment again when ready."));
    } else if (pay_rules::statusText(status) == "Paid") {
        panelText_ = "This invoice is already paid. No payment methods are available.";
        v->addWidget(notice({}, {}, panelText_));
    } else if (gateways_.isEmpty()) {
        panelText_ = "No payment methods are available for this portfolio.";
        v->addWidget(notice({}, {}, panelText_));
    } else {
        panelText_ = "Payment authorization";
        v->addWidget(paymentCard());
    }
    auto* footer = form::text("Powered by Norvy", "muted");
    footer->setAlignment(Qt::AlignHCenter);
    v->addWidget(footer);
    content_->setMaximumWidth(980);
    auto* centred = new QHBoxLayout; // at most 980 wide, in the middle of wide windows
    centred->addStretch(1);
    centred->addWidget(content_, 100);
    centred->addStretch(1);
    body_->addLayout(centred);
    body_->addStretch();
    refresh();
}

QWidget* PublicPayScreen::invoiceView() {
    auto* card = form::card();
    card->setObjectName("card");
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(10);
    const QString business = nonEmpty(portfolio_, {"trading_name", "name"});

    auto* top = new QHBoxLayout;
    auto* brand = new QVBoxLayout;
    if (const QString logo = portfolio_.value("logo_url").toString(); !logo.isEmpty()) {
        auto* image = new RemoteImage(app_.service->network(), 56, QPixmap());
        image->load(publicFileUrl(logo));
        brand->addWidget(image);
    }
    brand->addWidget(form::text(business, "cardTitle"));
    QStringList lines;
    if (const QString reg = nonEmpty(portfolio_, {"registration_number"}); !reg.isEmpty())
        lines << "Reg: " + reg;
    if (const QString tax = nonEmpty(portfolio_, {"tax_number"}); !tax.isEmpty()) lines << "Tax: " + tax;
    for (const char* key : {"email", "phone_number"})
        if (const QString t = nonEmpty(portfolio_, {key}); !t.isEmpty()) lines << t;
    if (!lines.isEmpty()) brand->addWidget(form::text(lines.join("\n"), "muted"));
    top->addLayout(brand, 1);
    auto* title = new QVBoxLayout;
    auto* word = form::text("Invoice", "screenTitle");
    word->setAlignment(Qt::AlignRight);
    auto* number = form::text(
        nonEmpty(invoice_, {"invoice_number"}).isEmpty() ? "Pending" : nonEmpty(invoice_, {"invoice_number"}),
        "cardTitle");
    number->setObjectName("invoiceNumber");
    number->setAlignment(Qt::AlignRight);
    title->addWidget(word);
    title->addWidget(number);
    title->addStretch();
    top->addLayout(title);
    v->addLayout(top);

    auto* parties = new QGridLayout;
    parties->setHorizontalSpacing(24);
    QString billTo = nonEmpty(invoice_, {"company", "client_company"});
    if (billTo.isEmpty())
        billTo = (invoice_.value("first_name").toString() + ' ' + invoice_.value("last_name").toString())
                     .trimmed();
    if (billTo.isEmpty()) billTo = "Invoice recipient";
    QStringList billLines{billTo};
    for (const QString& t :
         {invoice_.value("email").toString(),
          (invoice_.value("first_name").toString() + ' ' + invoice_.value("last_name").toString()).trimmed()})
        if (!t.isEmpty() && t != billTo) billLines << t;
    pair(parties, 0, 0, "Bill To", billLines.join("\n"));
    QStringList from{business};
    if (const QString street = nonEmpty(portfolio_, {"address_street"}); !street.isEmpty()) from << street;
    QStringList cityLine, postLine;
    for (const char* k : {"address_city", "address_province"})
        if (const QString t = nonEmpty(portfolio_, {k}); !t.isEmpty()) cityLine << t;
    for (const char* k : {"address_postal_code", "address_country"})
        if (const QString t = nonEmpty(portfolio_, {k}); !t.isEmpty()) postLine << t;
    if (!cityLine.isEmpty()) from << cityLine.join(", ");
    if (!postLine.isEmpty()) from << postLine.join(", ");
    pair(parties, 0, 1, "From", from.join("\n"));
    v->addLayout(parties);

    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(24);
    pair(facts, 0, 0, "Invoice Date", shownDate(invoice_.value("issue_date")));
    pair(facts, 0, 1, "Due Date", shownDate(invoice_.value("due_date")));
    pair(facts, 0, 2, "Status", pay_rules::statusText(invoice_.value("status").toString()))
        ->setObjectName("invoiceStatus");
    pair(facts, 0, 3, "Currency", currency_);
    v->addLayout(facts);

    auto* table = new QGridLayout;
    table->setHorizontalSpacing(16);
    table->setColumnStretch(0, 1);
    const QStringList heads{"Description", "Qty", "Price", "Amount"};
    for (int c = 0; c < heads.size(); ++c) {
        auto* h = form::text(heads[c], "fieldLabel");
        if (c > 0) h->setAlignment(Qt::AlignRight);
        table->addWidget(h, 0, c);
    }
    int row = 1;
    for (const QJsonValue& item : items_) {
        const QJsonObject i = item.toObject();
        const QString qty = pay_rules::normaliseAmount(i.value("quantity").isDouble()
                                                           ? QString::number(i.value("quantity").toDouble())
                                                           : i.value("quantity").toString());
        const QStringList cells{i.value("description").toString(),
                                qty.isEmpty() ? QStringLiteral("0.00") : qty,
                                Money::fromJsonOrZero(i.value("unit_price")).display(currency_),
                                Money::fromJsonOrZero(i.value("total_price")).display(currency_)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = form::text(cells[c]);
            if (c > 0) cell->setAlignment(Qt::AlignRight);
            table->addWidget(cell, row, c);
        }
        ++row;
    }
    v->addLayout(table);

    auto* totals = new QGridLayout;
    totals->setColumnStretch(0, 1);
    const QString total = Money::fromJsonOrZero(invoice_.value("total_amount")).display(currency_);
    const QString due =
        amount_.isEmpty() ? total : Money::fromJsonOrZero(QJsonValue(amount_)).display(currency_);
    int r = 0;
    for (const auto& [label, value] : QList<QPair<QString, QString>>{{"Total", total}, {"Amount due", due}}) {
        totals->addWidget(form::text(label, "fieldLabel"), r, 1);
        auto* figure = form::text(value, r == 1 ? "statNumber" : QString());
        figure->setAlignment(Qt::AlignRight);
        if (r == 1) figure->setObjectName("amountDue");
        totals->addWidget(figure, r++, 2);
    }
    v->addLayout(totals);

    QStringList noteLines;
    for (const QString& line : portfolio_.value("description").toString().split('\n'))
        if (!line.trimmed().isEmpty()) noteLines << line.trimmed();
    if (!noteLines.isEmpty()) {
        v->addWidget(form::text("Notes", "fieldLabel"));
        v->addWidget(form::text(noteLines.join("\n"), "muted"));
    }
    if (const QString site = nonEmpty(portfolio_, {"website_url"}); !site.isEmpty()) {
        v->addWidget(form::text("Website", "fieldLabel"));
        auto* link = form::link(site);
        connect(link, &QPushButton::clicked, this,
                [site] { QDesktopServices::openUrl(QUrl::fromUserInput(site)); });
        v->addWidget(link, 0, Qt::AlignLeft);
    }
    return card;
}

QWidget* PublicPayScreen::notice(const QString& title, const QString& subtitle, const QString& text) {
    auto* card = form::card();
    card->setObjectName("card");
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(24, 20, 24, 20);
    if (!title.isEmpty()) v->addWidget(form::text(title, "cardTitle"));
    if (!subtitle.isEmpty()) v->addWidget(form::text(subtitle, "fieldLabel"));
    auto* body = form::text(text, title.isEmpty() ? QString() : QStringLiteral("muted"));
    body->setObjectName("payPanelText");
    v->addWidget(body);
    return card;
}

QWidget* PublicPayScreen::paymentCard() {
    auto* card = form::card();
    card->setObjectName("card");
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(10);
    v->addWidget(form::text("Payment authorization", "cardTitle"));
    v->addWidget(
        form::text("Select a payment gateway and continue with the exact invoiced amount below.", "muted"));
    v->addWidget(form::text(QStringLiteral("%1 %2 available")
                                .arg(gateways_.size())
                                .arg(gateways_.size() == 1 ? "gateway" : "gateways"),
                            "fieldLabel"));
    auto* group = new QButtonGroup(card);
    for (int i = 0; i < gateways_.size(); ++i) {
        const QJsonObject g = gateways_[i].toObject();
        auto* box = form::card();
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(14, 10, 14, 10);
        auto* radio = new QRadioButton(form::menuText(
            g.value("gateway_name").toString(pay_rules::typeName(g.value("gateway_type").toString()))));
        radio->setObjectName(QStringLiteral("gatewayChoice%1").arg(i));
        radio->setEnabled(g.value("is_active").toBool());
        group->addButton(radio, i);
        auto* texts = new QVBoxLayout;
        texts->addWidget(radio);
        texts->addWidget(form::text(pay_rules::typeName(g.value("gateway_type").toString()), "muted"));
        h->addLayout(texts, 1);
        if (g.value("is_default").toBool()) h->addWidget(form::text("Default", "chip"), 0, Qt::AlignVCenter);
        auto* stateText = form::text({}, "muted");
        h->addWidget(stateText);
        choices_ << radio;
        choiceStates_ << stateText;
        v->addWidget(box);
    }
    connect(group, &QButtonGroup::idClicked, this, &PublicPayScreen::choose);

    for (const auto& [step, text] : QList<QPair<QString, QString>>{
             {"Confirm invoice amount", "The full outstanding amount is locked to avoid underpayments."},
             {"Continue to hosted checkout",
              "You will be redirected to the selected provider to complete payment securely."},
             {"Return after processing",
              "The provider will return you to a completion or cancellation page after checkout."}}) {
        v->addWidget(form::text(step, "fieldLabel"));
        v->addWidget(form::text(text, "muted"));
    }
    amountField_ = form::input({}, "amountToPay");
    amountField_->setReadOnly(true);
    amountField_->setText(amount_);
    form::addField(v, "Amount to pay", amountField_);
    v->addWidget(form::text("This amount matches the invoice total and cannot be edited here.", "muted"));
    gatewayLabel_ = form::text({}, "fieldLabel");
    v->addWidget(gatewayLabel_);
    summary_ = form::text({});
    summary_->setObjectName("paySummary");
    v->addWidget(summary_);
    continue_ = form::primary("Continue to secure payment");
    continue_->setObjectName("continueToPayment");
    connect(continue_, &QPushButton::clicked, this, &PublicPayScreen::startPayment);
    v->addWidget(continue_);
    v->addWidget(form::text("Do not close this tab while the provider checkout is loading.", "muted"));
    return card;
}

void PublicPayScreen::choose(int index) {
    if (index < 0 || index >= gateways_.size() || !gateways_[index].toObject().value("is_active").toBool())
        return;
    chosen_ = index;
    refresh();
}

QString PublicPayScreen::choiceState(int index) const {
    return index >= 0 && index < choiceStates_.size() ? choiceStates_[index]->text() : QString();
}

QString PublicPayScreen::amountText() const {
    return amountField_ ? amountField_->text() : amount_;
}

void PublicPayScreen::refresh() {
    const QJsonObject g = chosen_ >= 0 ? gateways_[chosen_].toObject() : QJsonObject{};
    for (int i = 0; i < choices_.size(); ++i) {
        const bool active = gateways_[i].toObject().value("is_active").toBool();
        choices_[i]->setChecked(i == chosen_ && active);
        choiceStates_[i]->setText(!active        ? "Gateway unavailable"
                                  : i == chosen_ ? "Selected for checkout"
                                                 : "Click to select this gateway");
    }
    if (!continue_) return;
    const QString name = g.value("gateway_name").toString();
    gatewayLabel_->setText(name.isEmpty() ? "Select a gateway" : name);
    const QString number = nonEmpty(invoice_, {"invoice_number"});
    const QString shown =
        amount_.isEmpty() ? QString() : Money::fromJsonOrZero(QJsonValue(amount_)).display(currency_);
    summary_->setText(
        QStringLiteral("Invoice %1 will be submitted to %2 for %3.")
            .arg(number, name.isEmpty() ? QStringLiteral("the selected gateway") : name, shown));
    continue_->setText(busy_ ? "Redirecting to payment gateway..." : "Continue to secure payment");
    continue_->setEnabled(!busy_ && chosen_ >= 0 && g.value("is_active").toBool() &&
                          pay_rules::payableAmount(amount_));
}

void PublicPayScreen::startPayment() {
    const QString amount = pay_rules::normaliseAmount(amountText());
    if (!pay_rules::payableAmount(amount))
        return banners_->setError("Amount must have exactly two decimals (e.g. 250.00)");
    const QJsonObject g = chosen_ >= 0 ? gateways_[chosen_].toObject() : QJsonObject{};
    if (!g.value("is_active").toBool()) return banners_->setError("Selected gateway is inactive");
    busy_ = true;
    refresh();
    dialog_ = new PayHandoverDialog(this);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->open();
    const QJsonObject ask{{"gateway_id", g.value("id")},
                          {"amount", amount},
                          {"item_name", "Invoice #" + invoice_.value("invoice_number").toString()}};
    payment_ops::createPublicPaymentSession(
        *app_.service, token_, ask, this, [this](const ServiceResult& result) {
            busy_ = false;
            refresh();
            const Reply reply = Reply::read(result, "Failed to start payment");
            QString error = reply.error;
            if (reply && !reply.payload.contains("action")) error = "Invalid payment session response";
            if (!error.isEmpty()) {
                banners_->setError(error);
                if (dialog_) {
                    dialog_->ready({});
                    dialog_->close();
                }
                return;
            }
            if (dialog_) dialog_->ready(reply.payload);
        });
}
