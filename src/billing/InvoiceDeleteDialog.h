#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Delete Invoice": the user types "delete" to confirm. The owner calls the
// service on confirmed() and answers with accept() or fail(text).
class InvoiceDeleteDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceDeleteDialog(const QString& number, QWidget* parent = nullptr);
    void fail(const QString& text);
    QLineEdit* field() const { return field_; }
    QPushButton* deleteButton() const { return delete_; }

signals:
    void confirmed();

private:
    QLineEdit* field_;
    QPushButton* delete_;
    QLabel* error_;
};
