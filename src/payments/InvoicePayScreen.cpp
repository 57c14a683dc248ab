#include "InvoicePayScreen.h"

#include "Money.h"
#include "PayHandoverDialog.h"
#include "PayRules.h"
#include "nav/Router.h"
#include "service/PaymentOperations.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/StatusBanners.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

InvoicePayScreen::InvoicePayScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("invoicePayScreen");
    auto* page = form::scrollPage(this);
    banners_ = new StatusBanners;
    page->addWidget(banners_);
    auto* card = form::card();
    card->setMaximumWidth(640);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(24, 20, 24, 20);
    v->addWidget(form::text("Invoice Payment", "cardTitle"));
    status_ = form::text("No session created.", "muted");
    status_->setObjectName("payStatus");
    v->addWidget(status_);
    continue_ = form::primary("Continue to payment");
    continue_->setObjectName("continueToPayment");
    continue_->hide();
    connect(continue_, &QPushButton::clicked, this, &InvoicePayScreen::handOver);
    auto* back = new QPushButton("Back");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->back(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(continue_);
    buttons->addWidget(back);
    buttons->addStretch();
    v->addLayout(buttons);
    page->addWidget(card);
    page->addStretch();

    const qint64 invoiceId = args.params.value("invoiceId").toLongLong();
    const QString type = args.params.value("gatewayType").trimmed();
    if (invoiceId <= 0 || type.isEmpty()) {
        banners_->setError("Missing invoice or gateway type.");
        app_.notices->notify("Invalid route", "Missing invoice or gateway type.");
        QTimer::singleShot(0, this, [this] { app_.router->back(); });
        markReady();
        return;
    }
    if (app_.session->portfolioId() <= 0) {
        banners_->setError("No active portfolio");
        markReady();
        return;
    }
    start(invoiceId, type, args.location.queryValue("amount"));
}

QString InvoicePayScreen::statusText() const {
    return status_->text();
}

void InvoicePayScreen::start(qint64 invoiceId, const QString& type, const QString& amount) {
    status_->setText("Preparing payment session...");
    QJsonObject ask{{"gateway_type", type}};
    if (!amount.trimmed().isEmpty()) ask.insert("amount", pay_rules::normaliseAmount(amount));
    payment_ops::createInvoicePaymentSession(
        *app_.service, app_.session->portfolioId(), invoiceId, ask, this, [this](const Reply& result) {
            const Reply reply = result.withFallback("Failed to create payment session");
            if (!reply) {
                status_->setText("No session created.");
                banners_->setError(reply.error);
                if (result.failedCall()) {
                    // The service's own words when it answered with any; else a plain request.
                    const QString message = result.raw.contains("message") ? result.error : QString();
                    app_.notices->notify("Failed to start payment",
                                         message.isEmpty() ? "Please try again." : message,
                                         Notices::Variant::Destructive);
                }
                markReady();
                return;
            }
            session_ = reply.payload;
            if (const QString to = session_.value("redirect_url").toString(); !to.isEmpty()) {
                banners_->setSuccess("Redirecting to payment gateway...");
                status_->setText("Redirecting to payment gateway...");
                QDesktopServices::openUrl(QUrl(to));
            } else if (session_.contains("action") && session_.contains("fields")) {
                banners_->setSuccess("Payment session created. Redirecting...");
                status_->setText(
                    QStringLiteral(
                        "The payment of %1 through %2 is ready: the checkout opens in your browser.")
                        .arg(Money::fromJsonOrZero(session_.value("amount"))
                                 .display(session_.value("currency").toString("ZAR")),
                             pay_rules::typeName(session_.value("gateway_type").toString())));
                continue_->show();
                QTimer::singleShot(100, this, &InvoicePayScreen::handOver);
            } else {
                banners_->setSuccess(
                    "Payment session created. Follow on-screen instructions to complete payment.");
                app_.notices->notify("Payment session created",
                                     "Follow on-screen instructions to complete payment.");
            }
            markReady();
        });
}

void InvoicePayScreen::handOver() {
    QDesktopServices::openUrl(QUrl(PayHandoverDialog::checkoutAddress(session_)));
}
