#include "AuthFrame.h"

#include "AuthArtwork.h"

#include "core/AssetTable.h"
#include "ui/StatusBanners.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
// The layout of the form's card, which has a fixed width. The layouts around
// the card ask how tall it is at the width they have to give (the scroll area
// at every width the window passes through while it opens); the card answers
// for its own width, so its wrapped lines are measured only at the width they
// are drawn at.
class CardLayout : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    int heightForWidth(int) const override {
        const QMargins frame = parentWidget()->contentsMargins();
        return QVBoxLayout::heightForWidth(parentWidget()->minimumWidth() - frame.left() - frame.right());
    }
};

QWidget* logo() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* mark = new QLabel;
    QSvgRenderer svg(assets::find("/assets/logo.svg").value_or(assets::Asset{}).bytes);
    QPixmap pixmap(72, 72);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    svg.render(&p);
    p.end();
    pixmap.setDevicePixelRatio(2);
    mark->setPixmap(pixmap);
    auto* word = new QLabel("Norvy");
    word->setObjectName("wordmark");
    row->addWidget(mark);
    row->addWidget(word);
    row->addStretch();
    return box;
}
} // namespace

AuthPanel AuthFrame::platformPanel() {
    return AuthPanel{
        "Platform Features",
        "Your AI-Powered All in one business platform",
        "Everything you need to manage portfolios, projects, clients, billing, and payroll in one place.",
        {"Portfolio Management", "Project Oversight", "CRM & Client Management", "Invoice & Billing",
         "Bookkeeping & Finance", "Payroll Management", "Quotations & Proposals", "HR & Compliance",
         "Reporting and Analytics", "Online Payment Gateways"},
        {},
        true};
}

AuthFrame::AuthFrame(const AuthPanel& panel, QWidget* parent) : QWidget(parent) {
    setObjectName("authFrame");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Kept aside until the frame is styled in its place (see event()).
    side_ = new QWidget(this);
    side_->hide();
    side_->setObjectName("authFormSide");
    auto* sideLayout = new QVBoxLayout(side_);
    sideLayout->setContentsMargins(32, 32, 32, 32);
    sideLayout->addStretch(1);
    auto* card = new QFrame;
    card->setObjectName("card");
    card->setFixedWidth(440); // a fixed width keeps wrapped lines at their true height
    auto* cardLayout = new CardLayout(card);
    cardLayout->setContentsMargins(36, 32, 36, 32);
    cardLayout->setSpacing(16);
    cardLayout->addWidget(logo());
    banners_ = new StatusBanners;
    form_ = new QVBoxLayout;
    form_->setSpacing(14);
    cardLayout->addLayout(form_);
    cardLayout->addWidget(banners_);
    sideLayout->addWidget(card, 0, Qt::AlignHCenter);
    sideLayout->addStretch(1);
    row->addWidget(scroll_, 1);

    artwork_ = new AuthArtwork(panel);
    row->addWidget(artwork_, 1);
}

void AuthFrame::resizeEvent(QResizeEvent* event) {
    artwork_->setVisible(width() >= 900);
    QWidget::resizeEvent(event);
}

bool AuthFrame::event(QEvent* event) {
    // A scroll area measures, and so styles, the widget it is given at once.
    // Given while the screen is still being filled and then moved into the
    // window, the form was styled and measured twice before the first frame;
    // now it goes in when the frame itself is first styled, in its place.
    if (event->type() == QEvent::Polish && !scroll_->widget()) scroll_->setWidget(side_);
    return QWidget::event(event);
}
