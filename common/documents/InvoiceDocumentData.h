#pragma once
#include "Money.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>

// What one invoice or quote contributes to its document. Amounts are whole cents;
// texts are shown as given (escaped by the renderer).
struct DocumentParty {
    QString title, name;
    QStringList lines;
    QString badge; // issuer only, optional
};

struct DocumentItem {
    QString title, description;
    QString quantity; // as shown: "2", "1.5"
    Money unitPrice, totalPrice;
};

struct InvoiceDocumentData {
    QString title, subtitle, invoiceNumber, issueDate, dueDate;
    DocumentParty issuer, customer;
    QList<DocumentItem> items;
    QStringList notes;
    Money subtotal, taxAmount, totalAmount;
    Money discountAmount, amountPaid; // the amount due is the total less what was paid
    QString taxLabel;                 // the VAT row's label with the rate used, "VAT 15%"
    QString footerLeft, footerRight;
    QString currency = "ZAR";
    QString brandMark;
    QString logoUrl; // an absolute or data: address, already resolved

    // Keys as named in the document model (invoiceNumber, unitPrice, …); amounts as rand numbers or text.
    Money amountDue() const {
        return Money::fromCents(std::max<qint64>(0, totalAmount.cents() - amountPaid.cents()));
    }

    static InvoiceDocumentData fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
};
