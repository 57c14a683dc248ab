#include "StateView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StateView::StateView(QWidget* parent) : QWidget(parent) {
    setObjectName("stateView");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 40, 24, 40);
    v->setSpacing(10);
    v->addStretch();
    title_ = new QLabel;
    title_->setObjectName("stateTitle");
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    title_->setTextFormat(Qt::PlainText);
    message_ = new QLabel;
    message_->setObjectName("muted");
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    retry_ = new QPushButton("Retry");
    retry_->setObjectName("retry");
    retry_->setCursor(Qt::PointingHandCursor);
    action_ = new QPushButton;
    action_->setObjectName("stateAction");
    action_->setProperty("kind", "primary");
    action_->setCursor(Qt::PointingHandCursor);
    v->addWidget(title_);
    v->addWidget(message_);
    v->addWidget(retry_, 0, Qt::AlignHCenter);
    v->addWidget(action_, 0, Qt::AlignHCenter);
    v->addStretch();
    connect(retry_, &QPushButton::clicked, this, &StateView::retryRequested);
    connect(action_, &QPushButton::clicked, this, &StateView::actionRequested);
    showLoading();
}

void StateView::showLoading(const QString& text) {
    error_ = false;
    title_->setText(text);
    message_->clear();
    message_->hide();
    retry_->hide();
    action_->hide();
}

void StateView::showEmpty(const QString& title, const QString& text, const QString& actionText) {
    error_ = false;
    title_->setText(title);
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
    retry_->hide();
    action_->setText(actionText);
    action_->setVisible(!actionText.isEmpty());
}

void StateView::showError(const QString& message) {
    error_ = true;
    title_->setText("Could not load this");
    message_->setText(message.isEmpty() ? QStringLiteral("An error occurred") : message);
    message_->show();
    retry_->show();
    action_->hide();
}

QString StateView::title() const {
    return title_->text();
}
QString StateView::message() const {
    return message_->text();
}
