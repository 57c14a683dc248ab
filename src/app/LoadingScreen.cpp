#include "LoadingScreen.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

LoadingScreen::LoadingScreen(const QString& text, QWidget* parent)
    : QWidget(parent), label_(new QLabel(text)) {
    setObjectName("loading");
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addSpacing(72);
    label_->setAlignment(Qt::AlignCenter);
    label_->setObjectName("muted");
    layout->addWidget(label_);
    layout->addStretch();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 30) % 360;
        update();
    });
    timer->start(80);
}

void LoadingScreen::setText(const QString& text) {
    label_->setText(text);
}
QString LoadingScreen::text() const {
    return label_->text();
}

void LoadingScreen::setFailed(const QString& text) {
    failed_ = true;
    label_->setObjectName("errorText");
    label_->setWordWrap(true);
    label_->setText(text);
    update();
}

void LoadingScreen::paintEvent(QPaintEvent*) {
    if (failed_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0 - 24);
    QPen pen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawArc(QRectF(centre.x() - 18, centre.y() - 18, 36, 36), -angle_ * 16, 270 * 16);
}
