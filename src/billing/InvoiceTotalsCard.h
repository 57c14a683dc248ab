#pragma once
#include "Money.h"

#include <QFrame>
#include <QHash>
#include <QJsonObject>

class QLabel;
class QLineEdit;

// "Invoice Totals": subtotal, tax at its rate, the discount when there is one,
// and the total; in edit mode with the tax rate and discount fields, shown
// from the figures the screen computes as the form changes.
class InvoiceTotalsCard : public QFrame {
    Q_OBJECT
public:
    InvoiceTotalsCard(const QJsonObject& invoice, const QString& currency, bool editing,
                      QWidget* parent = nullptr);
    QLineEdit* taxRateField() const { return taxRate_; }
    QLineEdit* discountField() const { return discount_; }
    Decimal taxRate() const; // 0 while unreadable (the field then shows its error)
    Money discount() const;
    // False while the tax rate or the discount cannot be read: the error shows under the field.
    bool readable() const;
    QString fieldError(const QString& key) const; // "tax_rate", "discount_amount"
    void setTotals(const Totals& totals, const Decimal& rate);
    QString text(const QString& name) const; // "Subtotal", "Tax", "Discount", "Total"

signals:
    void changed(); // the tax rate or discount was edited

private:
    QString currency_;
    void checkFields();
    QLineEdit *taxRate_ = nullptr, *discount_ = nullptr;
    QLabel *taxRateError_ = nullptr, *discountError_ = nullptr;
    QHash<QString, QLabel*> labels_;
};
