#include "StatusBanners.h"
#include "TimeScale.h"

#include "service/Envelope.h"
#include "service/Reply.h"

#include <QJsonObject>

#include "WrappedLabel.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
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
    auto* label = new WrappedLabel;
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                   Qt::LinksAccessibleByKeyboard);
    // An action named in the text is a link into the program (see withActions).
    connect(label, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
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

// The actions the service's own texts name, which the program can take the user to: the words
// become a link to the screen ("norvy://app" + path, opened by the signed-in frame).
QString StatusBanners::withActions(const QString& text) {
    static const QList<QPair<QString, QString>> actions = {{"Set up e-mail", "/settings/email"}};
    QString html = text.toHtmlEscaped();
    bool linked = false;
    for (const auto& [words, path] : actions)
        if (html.contains(words)) {
            html.replace(words, "<a href=\"norvy://app" + path + "\">" + words + "</a>");
            linked = true;
        }
    return linked ? html : QString();
}

void StatusBanners::refresh() {
    for (auto [banner, text] :
         {std::pair{&errorBanner_, envelope::displayError(error_)}, std::pair{&successBanner_, success_}}) {
        const QString linked = withActions(text);
        banner->label->setTextFormat(linked.isEmpty() ? Qt::PlainText : Qt::RichText);
        banner->label->setText(linked.isEmpty() ? text : linked);
    }
    errorBanner_.box->setVisible(!error_.isEmpty());
    successBanner_.box->setVisible(!success_.isEmpty());
    setVisible(!error_.isEmpty() || !success_.isEmpty() || keepRoom_);
}
