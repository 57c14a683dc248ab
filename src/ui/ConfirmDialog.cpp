#include "ConfirmDialog.h"

#include "FormParts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(const QString& title, const QString& message, const QString& confirmText,
                             Action action, QWidget* parent, bool danger)
    : DialogFrame(title, parent), confirmText_(confirmText) {
    setObjectName("confirmDialog");
    auto* text = form::text(message);
    text->setTextFormat(Qt::PlainText);
    body()->addWidget(text);
    cancel_ = addButton("Cancel");
    confirm_ = addButton(confirmText, danger ? "danger" : "primary");
    confirm_->setObjectName("confirm");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, [this, action] {
        setError({});
        confirm_->setEnabled(false);
        cancel_->setEnabled(false);
        confirm_->setText(busyText_);
        QPointer<ConfirmDialog> self(this);
        action([self](const QString& error) {
            if (!self) return;
            self->confirm_->setEnabled(true);
            self->cancel_->setEnabled(true);
            self->confirm_->setText(self->confirmText_);
            if (error.isEmpty())
                self->accept();
            else
                self->setError(error);
        });
    });
    resize(460, sizeHint().height());
}

void ConfirmDialog::addNote(const QString& text) {
    auto* note = form::text(text, "muted");
    note->setTextFormat(Qt::PlainText);
    body()->addWidget(note);
}

ConfirmDialog* ConfirmDialog::ask(QWidget* parent, const QString& title, const QString& message,
                                  const QString& confirmText, Action action, bool danger) {
    auto* d = new ConfirmDialog(title, message, confirmText, std::move(action), parent, danger);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->open();
    return d;
}
