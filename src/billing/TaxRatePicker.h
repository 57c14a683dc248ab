#pragma once
#include "Money.h"

#include <QJsonArray>
#include <QWidget>

class QLabel;
class QLineEdit;
class RecordPicker;

// The tax rate of an invoice or quote: with the portfolio's rates, the kit's searchable picker
// ("None (0%)" first, then each rate with its percentage to one decimal); without any, a number
// field that reads "15", "15%" or "14,5" and shows its error under it when it cannot.
class TaxRatePicker : public QWidget {
    Q_OBJECT
public:
    explicit TaxRatePicker(QWidget* parent = nullptr);
    // The rates have come (none or a failed read: the number field); until then "Loading tax rates...".
    void setRates(const QJsonArray& rates);
    const QJsonArray& rates() const { return rates_; }
    // The portfolio's default rate (is_default), if any.
    std::optional<Decimal> defaultRate() const;

    Decimal rate() const { return rate_; }
    void setRate(Decimal rate); // shows the rate of that percentage, or the number
    void choose(int index);     // 0 is "None", then the rates in order
    // False while the number field holds what cannot be read.
    bool readable() const;
    QString buttonText() const;
    RecordPicker* picker() const { return picker_; }
    QLineEdit* numberField() const { return number_; }
    QString error() const;

signals:
    void changed(Decimal rate);

private:
    QJsonArray choices(const QString& search) const;

    RecordPicker* picker_;
    QLineEdit* number_;
    QLabel* error_;
    QJsonArray rates_;
    Decimal rate_{0, 0};
};
