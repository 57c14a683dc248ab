#include "CanvasItemDialog.h"

#include "CanvasRules.h"
#include "ui/FormParts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

CanvasItemDialog::CanvasItemDialog(const QString& block, QWidget* parent)
    : DialogFrame("Add New Item", parent) {
    setObjectName("canvasItemDialog");
    setSubtitle(QStringLiteral("Add a new item to the %1 section of your business model canvas.")
                    .arg(canvas_rules::sectionText(block)));
    name_ = form::input("Enter item name...", "itemName");
    name_->setMaxLength(255);
    form::addField(body(), "Item Name *", name_);
    description_ = new QTextEdit;
    description_->setObjectName("itemDescription");
    description_->setPlaceholderText("Enter description (optional)...");
    description_->setAcceptRichText(false);
    description_->setMaximumHeight(110);
    form::addField(body(), "Description", description_);
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    auto* add = addButton("Add Item", "primary");
    add->setObjectName("addItem");
    connect(add, &QPushButton::clicked, this, &CanvasItemDialog::submit);
    connect(name_, &QLineEdit::returnPressed, this, &CanvasItemDialog::submit);
}

void CanvasItemDialog::submit() {
    if (name_->text().trimmed().isEmpty()) return;
    emit added(name_->text().trimmed(), description_->toPlainText().trimmed().left(5000));
    accept();
}
