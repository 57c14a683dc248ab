#include "StatusBanners.h"
#include "TimeScale.h"

#include "service/Envelope.h"
#include "service/Reply.h"

#include <QJsonObject>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

StatusBanners::StatusBanners(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    errorBanner_ = makeBanner("errorBanner", "Dismiss error", error_);
    successBanner_ = makeBanner("successBanner", "Dismiss", success_);
    layout->addWidget(errorBanner_.box);
    layout->addWidget(successBanner_.box);
    refresh();
}

StatusBanners::Banner StatusBanners::makeBanner(const QString& objectName, const QString& dismissText,
                                                QString& text) {
    auto* box = new QWidget;
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 10, 10, 10);
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* dismiss = new QPushButton("✕");
    dismiss->setObjectName("bannerDismiss");
    dismiss->setAccessibleName(dismissText);
    dismiss->setToolTip(dismissText);
    dismiss->setCursor(Qt::PointingHandCursor);
    dismiss->setFlat(true);
    row->addWidget(label, 1);
    row->addWidget(dismiss, 0, Qt::AlignTop);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(timing::scaled(5000));
    // A text that clears itself leaves its room behind, so the page under the pointer stays where
    // it is; a dismissed one (the pointer on its button) gives the room back.
    connect(timer, &QTimer::timeout, this, [this, &text] {
        setMinimumHeight(height());
        keepRoom_ = true;
        text.clear();
        refresh();
    });
    connect(dismiss, &QPushButton::clicked, this, [this, &text] {
        text.clear();
        giveRoomBack();
        refresh();
    });
    return Banner{box, label, timer};
}

void StatusBanners::giveRoomBack() {
    keepRoom_ = false;
    setMinimumHeight(0);
}

void StatusBanners::setError(const QString& text) {
    giveRoomBack();
    error_ = text;
    errorBanner_.timer->start();
    refresh();
}

void StatusBanners::setFailure(const QString& failure) {
    setError(envelope::normaliseError(failure));
}

void StatusBanners::setSuccess(const QString& text) {
    giveRoomBack();
    success_ = text;
    successBanner_.timer->start();
    refresh();
}

void StatusBanners::setWarning(const QString& text) {
    setError(text);
    errorBanner_.timer->stop();
}

QPair<QString, QString> StatusBanners::deliveryNotice(const Reply& reply) {
    // The delivery stands under "email", or under "delivery" where "email" is the address.
    const QJsonObject email = reply.payload.value("delivery").isObject()
                                  ? reply.payload.value("delivery").toObject()
                                  : reply.payload.value("email").toObject();
    QString text = reply.raw.value("message").toString();
    if (const QString note = reply.payload.value("link_note").toString(); !note.isEmpty())
        text += (text.isEmpty() ? "" : " ") + note;
    const bool sent = email.isEmpty() || email.value("status").toString() == "sent";
    return {sent ? QStringLiteral("success") : QStringLiteral("warning"), text};
}

void StatusBanners::showDelivery(const Reply& reply) {
    const auto [kind, text] = deliveryNotice(reply);
    kind == "success" ? setSuccess(text) : setWarning(text);
}

void StatusBanners::refresh() {
    errorBanner_.label->setText(envelope::displayError(error_));
    errorBanner_.box->setVisible(!error_.isEmpty());
    successBanner_.label->setText(success_);
    successBanner_.box->setVisible(!success_.isEmpty());
    setVisible(!error_.isEmpty() || !success_.isEmpty() || keepRoom_);
}
