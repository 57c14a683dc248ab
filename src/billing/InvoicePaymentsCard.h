#pragma once
#include "nav/AppContext.h"

#include <QFrame>
#include <QJsonObject>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "Payments & Credits" of an invoice: the client's available credit, a payment
// recorded by hand and credit applied from the client's balance, each form with
// its own error and success line. After a success it emits changed().
class InvoicePaymentsCard : public QFrame {
    Q_OBJECT
public:
    InvoicePaymentsCard(AppContext& app, const QJsonObject& invoice, const QString& currency,
                        QWidget* parent = nullptr);
    void loadCredit();
    QLineEdit* paymentAmount() const { return payAmount_; }
    QComboBox* paymentMethod() const { return method_; }
    QPushButton* recordButton() const { return record_; }
    QLineEdit* creditAmount() const { return creditAmount_; }
    QPushButton* applyButton() const { return apply_; }
    QString paymentError() const;
    QString paymentSuccess() const;
    QString creditError() const;
    QString creditSuccess() const;
    QString availableCredit() const;

signals:
    void changed();

private:
    void recordPayment();
    void applyCredit();
    qint64 pid() const;

    AppContext& app_;
    QJsonObject invoice_;
    QString currency_;
    QLabel *available_, *creditLine_, *payError_, *payDone_, *creditError_, *creditDone_;
    QLineEdit *payAmount_, *payNotes_, *creditAmount_;
    QDateEdit *payDate_, *creditDate_;
    QComboBox* method_;
    QPushButton *record_, *apply_;
};
