#pragma once
#include "ui/DialogFrame.h"

class QLineEdit;
class QTextEdit;

// "Add New Item" to one block of a canvas: a name (nothing happens without one) and an optional
// description.
class CanvasItemDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit CanvasItemDialog(const QString& block, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return name_; }
    QTextEdit* descriptionField() const { return description_; }
    void submit();

signals:
    void added(const QString& name, const QString& description);

private:
    QLineEdit* name_;
    QTextEdit* description_;
};
