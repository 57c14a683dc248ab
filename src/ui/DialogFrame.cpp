#include "DialogFrame.h"

#include "FormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

DialogFrame::DialogFrame(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    setObjectName("dialogFrame");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    auto* heading = form::heading(title);
    heading->setTextFormat(Qt::PlainText);
    outer->addWidget(heading);
    subtitle_ = form::line({});
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->hide();
    outer->addWidget(subtitle_);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("dialogBody");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    body_ = new QVBoxLayout(content);
    body_->setContentsMargins(0, 0, 8, 0);
    body_->setSpacing(12);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false); // the body shows on the dialog's own surface
    content->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    error_ = form::text({}, "fieldError");
    error_->setTextFormat(Qt::PlainText);
    error_->hide();
    outer->addWidget(error_);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    outer->addLayout(buttons_);
}

QPushButton* DialogFrame::addButton(const QString& text, const QString& kind) {
    auto* b = kind == "primary" || kind == "danger" ? form::primary(text) : new QPushButton(text);
    if (kind == "danger") b->setProperty("kind", "danger");
    b->setMinimumHeight(40);
    buttons_->addWidget(b);
    return b;
}

void DialogFrame::setError(const QString& text) {
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

QString DialogFrame::error() const {
    return error_->text();
}

void DialogFrame::setSubtitle(const QString& text) {
    subtitle_->setText(text);
    subtitle_->setVisible(!text.isEmpty());
}

void DialogFrame::showEvent(QShowEvent* event) {
    form::keepOnScreen(this);
    QDialog::showEvent(event);
}
