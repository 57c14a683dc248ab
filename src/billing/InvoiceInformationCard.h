#pragma once
#include <QFrame>
#include <QJsonObject>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// "Invoice Information": number, status, dates, terms and notes; in edit mode
// a form (the number stays read-only, the due date follows the issue date).
class InvoiceInformationCard : public QFrame {
    Q_OBJECT
public:
    InvoiceInformationCard(const QJsonObject& invoice, bool editing, QWidget* parent = nullptr);
    QComboBox* statusField() const { return status_; }
    // The edited fields: status, issue_date, due_date, notes, terms.
    QJsonObject form() const;

private:
    QComboBox* status_ = nullptr;
    QDateEdit *issue_ = nullptr, *due_ = nullptr;
    QLineEdit* terms_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};
