#include "PayHandoverDialog.h"
#include "TimeScale.h"

#include "ui/FormParts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

PayHandoverDialog::PayHandoverDialog(QWidget* parent) : DialogFrame("Secure payment", parent) {
    setObjectName("payHandoverDialog");
    title_ = form::text("Preparing payment gateway", "cardTitle");
    text_ = form::text("Please wait while we prepare your secure payment session...");
    note_ = form::text("Do not close this window while your payment session is being prepared.", "muted");
    body()->addWidget(title_);
    body()->addWidget(text_);
    body()->addWidget(note_);
    cancel_ = addButton("Cancel");
    proceed_ = addButton("Proceed to PayFast", "primary");
    proceed_->setObjectName("proceedToGateway");
    cancel_->setEnabled(false);
    proceed_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(proceed_, &QPushButton::clicked, this, &PayHandoverDialog::proceed);
}

QString PayHandoverDialog::heading() const {
    return title_->text();
}

QString PayHandoverDialog::checkoutAddress(const QJsonObject& session) {
    return session.value("checkout_url").toString();
}

void PayHandoverDialog::ready(const QJsonObject& session) {
    session_ = session;
    busy_ = false;
    title_->setText("Proceed to payment gateway");
    text_->setText("Your payment session is ready. Click proceed when you are ready to continue to PayFast.");
    note_->setText("You will be taken to PayFast to complete this payment securely.");
    cancel_->setEnabled(true);
    proceed_->setEnabled(true);
}

void PayHandoverDialog::reject() {
    if (!busy_) DialogFrame::reject();
}

void PayHandoverDialog::proceed() {
    busy_ = true;
    proceed_->setEnabled(false);
    cancel_->setEnabled(false);
    proceed_->setText("Opening PayFast...");
    // The browser takes the payer from here: the checkout page posts the signed form to the gateway.
    QDesktopServices::openUrl(QUrl(checkoutAddress(session_)));
    QTimer::singleShot(timing::scaled(600), this, [this] {
        busy_ = false;
        accept();
    });
}
