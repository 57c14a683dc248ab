#include "InvoiceTotalsCard.h"

#include "InvoiceRules.h"
#include "LineItems.h"
#include "core/Formats.h"
#include "ui/FormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <tuple>

InvoiceTotalsCard::InvoiceTotalsCard(const QJsonObject& invoice, const QString& currency, bool editing,
                                     QWidget* parent)
    : QFrame(parent), currency_(currency) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 14, 20, 14);
    v->addWidget(form::text("Invoice Totals", "cardTitle"));
    if (editing) {
        taxRate_ = form::input("15", "taxRateField");
        taxRate_->setText(invoice.value("tax_rate").toVariant().toString());
        discount_ = form::input(formats::kAmountPlaceholder, "discountField");
        discount_->setText(Money::fromJsonOrZero(invoice.value("discount_amount")).plain());
        taxRateError_ = form::text({}, "fieldError");
        discountError_ = form::text({}, "fieldError");
        for (QLineEdit* e : {taxRate_, discount_})
            connect(e, &QLineEdit::textChanged, this, [this] {
                checkFields();
                emit changed();
            });
        form::addField(v, "Tax Rate (%)", taxRate_);
        v->addWidget(taxRateError_);
        form::addField(v, "Discount Amount", discount_);
        v->addWidget(discountError_);
        checkFields();
    }
    for (const QString key : {"Subtotal", "Tax", "Discount", "Total"}) {
        auto* holder = new QWidget;
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        QLabel* name = form::text({}, key == "Total" ? "cardTitle" : "muted");
        QLabel* amount = form::text({}, key == "Total" ? "cardTitle" : QString());
        amount->setAlignment(Qt::AlignRight);
        line->addWidget(name, 1);
        line->addWidget(amount);
        v->addWidget(holder);
        labels_.insert(key, amount);
        labels_.insert(key + "Label", name);
    }
    labels_["SubtotalLabel"]->setText("Subtotal:");
    labels_["DiscountLabel"]->setText("Discount:");
    labels_["TotalLabel"]->setText("Total:");
    if (!editing) { // what came in and what is still owed, by the one rule
        for (const auto& [key, label, value] :
             {std::tuple{QStringLiteral("Paid"), QStringLiteral("Amount Paid:"),
                         Money::fromJsonOrZero(invoice.value("amount_paid"))},
              std::tuple{QStringLiteral("Balance"), QStringLiteral("Balance due:"),
                         invoice_rules::balanceDue(invoice)}}) {
            auto* line = new QHBoxLayout;
            QLabel* name = form::text(label, key == "Balance" ? "cardTitle" : "muted");
            QLabel* amount = form::text(value.display(currency_), key == "Balance" ? "cardTitle" : QString());
            amount->setObjectName(key == "Balance" ? "balanceDue" : "amountPaid");
            amount->setAlignment(Qt::AlignRight);
            line->addWidget(name, 1);
            line->addWidget(amount);
            v->addLayout(line);
            labels_.insert(key, amount);
        }
    }
    setTotals(Totals{Money::fromJsonOrZero(invoice.value("subtotal")),
                     Money::fromJsonOrZero(invoice.value("tax_amount")),
                     Money::fromJsonOrZero(invoice.value("discount_amount")),
                     Money::fromJsonOrZero(invoice.value("total_amount"))},
              Decimal::fromJson(invoice.value("tax_rate"), 2).value_or(Decimal{}));
}

Decimal InvoiceTotalsCard::taxRate() const {
    return line_items::rateFrom(taxRate_ ? taxRate_->text() : QString()).value_or(Decimal{});
}

Money InvoiceTotalsCard::discount() const {
    return discount_ && !discount_->text().trimmed().isEmpty()
               ? Money::parse(discount_->text()).value_or(Money())
               : Money();
}

bool InvoiceTotalsCard::readable() const {
    return fieldError("tax_rate").isEmpty() && fieldError("discount_amount").isEmpty();
}

QString InvoiceTotalsCard::fieldError(const QString& key) const {
    const QLabel* label = key == "tax_rate"          ? taxRateError_
                          : key == "discount_amount" ? discountError_
                                                     : nullptr;
    return label ? label->text() : QString();
}

void InvoiceTotalsCard::checkFields() {
    const bool rate = line_items::rateFrom(taxRate_->text()).has_value();
    const QString d = discount_->text().trimmed();
    const auto discount = Money::parse(d);
    const bool discountRead = d.isEmpty() || (discount && !discount->isNegative());
    taxRateError_->setText(rate ? QString()
                                : QStringLiteral("Enter a rate from 0 to 100, such as 15 or 14,5"));
    discountError_->setText(discountRead ? QString()
                                         : QStringLiteral("Enter an amount of 0 or more, such as 150,00"));
    taxRateError_->setVisible(!rate);
    discountError_->setVisible(!discountRead);
}

void InvoiceTotalsCard::setTotals(const Totals& t, const Decimal& rate) {
    labels_["Subtotal"]->setText(t.subtotal.display(currency_));
    labels_["TaxLabel"]->setText(QStringLiteral("Tax (%1%):").arg(rate.plain()));
    labels_["Tax"]->setText(t.tax.display(currency_));
    labels_["Discount"]->setText("-" + t.discount.display(currency_));
    labels_["Discount"]->parentWidget()->setVisible(t.discount.cents() > 0);
    labels_["Total"]->setText(t.total.display(currency_));
}

QString InvoiceTotalsCard::text(const QString& name) const {
    return labels_.contains(name) ? labels_.value(name)->text() : QString();
}
