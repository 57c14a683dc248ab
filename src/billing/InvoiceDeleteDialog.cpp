#include "InvoiceDeleteDialog.h"

#include "InvoiceRules.h"
#include "ui/FormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

InvoiceDeleteDialog::InvoiceDeleteDialog(const QString& number, QWidget* parent) : QDialog(parent) {
    setObjectName("invoiceDeleteDialog");
    setWindowTitle("Delete Invoice");
    setMinimumWidth(420);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 20);
    v->addWidget(form::text("Delete Invoice", "cardTitle"));
    v->addWidget(form::text(QStringLiteral("Are you sure you want to delete invoice %1?").arg(number)));
    auto* how = new QLabel("This action is permanent. To confirm, type <b>delete</b> below.");
    how->setTextFormat(Qt::RichText);
    how->setWordWrap(true);
    v->addWidget(how);
    field_ = form::input("Type delete to confirm", "deleteConfirmation");
    v->addWidget(field_);
    error_ = form::text({}, "errorText");
    error_->hide();
    v->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton("Cancel");
    delete_ = new QPushButton("Delete Invoice");
    delete_->setProperty("kind", "danger");
    delete_->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(delete_);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(field_, &QLineEdit::textChanged, this,
            [this](const QString& t) { delete_->setEnabled(invoice_rules::deleteConfirmed(t)); });
    connect(delete_, &QPushButton::clicked, this, [this] {
        delete_->setEnabled(false);
        delete_->setText("Deleting…");
        error_->hide();
        emit confirmed();
    });
}

void InvoiceDeleteDialog::fail(const QString& text) {
    error_->setText(text);
    error_->show();
    delete_->setText("Delete Invoice");
    delete_->setEnabled(invoice_rules::deleteConfirmed(field_->text()));
}
