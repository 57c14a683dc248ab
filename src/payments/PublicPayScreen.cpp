#include "PublicPayScreen.h"

#include "Money.h"
#include "PayHandoverDialog.h"
#include "PayRules.h"
#include "PublicInvoiceView.h"
#include "service/PaymentOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "ui/FormParts.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString nonEmpty(const QJsonObject& o, const QStringList& keys) {
    for (const QString& k : keys)
        if (const QString v = o.value(k).toString().trimmed(); !v.isEmpty()) return v;
    return {};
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
    payment_ops::getPublicInvoiceDetails(*app_.service, token_, this, [this, state](const Reply& result) {
        const Reply reply = result.withFallback("Failed to load invoice");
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
        const QJsonValue due =
            invoice_.contains("balance_due") ? invoice_.value("balance_due") : invoice_.value("total_amount");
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
    v->addWidget(new PublicInvoiceView(app_, portfolio_, invoice_, items_, currency_, amount_));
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
    payment_ops::createPublicPaymentSession(*app_.service, token_, ask, this, [this](const Reply& result) {
        busy_ = false;
        refresh();
        const Reply reply = result.withFallback("Failed to start payment");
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
