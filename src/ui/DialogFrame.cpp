#include "DialogFrame.h"

#include "FormParts.h"
#include "service/Reply.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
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
    auto* b =
        kind == "primary" || kind == "danger" ? form::primary(text) : new QPushButton(form::menuText(text));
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

namespace {
// The layout, among `layout` and those inside it, that holds `widget` itself.
QLayout* holderOf(QLayout* layout, QWidget* widget) {
    if (!layout) return nullptr;
    if (layout->indexOf(widget) >= 0) return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* found = holderOf(layout->itemAt(i)->layout(), widget)) return found;
    return nullptr;
}
QString firstMessage(const QJsonValue& e) {
    return e.isArray() ? e.toArray().first().toString() : e.toString();
}
} // namespace

void DialogFrame::showRefusal(const Reply& refusal, const QString& fallback) {
    setError(refusal.errorOr(fallback));
    setFieldErrors(refusal.fieldErrors);
}

void DialogFrame::placeFieldError(const QString& key, QWidget* editor) {
    auto* label = form::text({}, "fieldError");
    label->setTextFormat(Qt::PlainText);
    label->setObjectName("fieldError_" + key);
    label->hide();
    QLayout* holder = editor->parentWidget() ? holderOf(editor->parentWidget()->layout(), editor) : nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(holder)) {
        box->insertWidget(box->indexOf(editor) + 1, label);
    } else if (auto* formLayout = qobject_cast<QFormLayout*>(holder)) {
        int row = -1;
        QFormLayout::ItemRole role;
        formLayout->getWidgetPosition(editor, &row, &role);
        formLayout->insertRow(row + 1, QString(), label);
    } else {
        body_->addWidget(label);
    }
    fieldErrors_.insert(key, label);
}

void DialogFrame::setFieldErrors(const QJsonObject& errors) {
    for (auto it = fieldErrors_.begin(); it != fieldErrors_.end(); ++it) {
        it.value()->setText(firstMessage(errors.value(it.key())));
        it.value()->setVisible(!it.value()->text().isEmpty());
    }
}

QString DialogFrame::fieldError(const QString& key) const {
    const QLabel* label = fieldErrors_.value(key);
    return label && !label->isHidden() ? label->text() : QString();
}

void DialogFrame::setSubtitle(const QString& text) {
    subtitle_->setText(text);
    subtitle_->setVisible(!text.isEmpty());
}

void DialogFrame::showEvent(QShowEvent* event) {
    form::keepOnScreen(this);
    QDialog::showEvent(event);
}
