#include "InvoiceDocument.h"
#include "Dates.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>

namespace invoice_document {
namespace {

QStringList nonBlank(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) out << l.trimmed();
    return out;
}

} // namespace

InvoiceDocumentData fromInvoice(const QJsonObject& inv, const QJsonObject& p) {
    InvoiceDocumentData d;
    d.invoiceNumber = inv.value("invoice_number").toString();
    d.issueDate = dates::writtenFromIso(inv.value("issue_date").toString());
    d.dueDate = dates::writtenFromIso(inv.value("due_date").toString());
    const QString issuer = p.value("trading_name").toString().trimmed().isEmpty()
                               ? p.value("name").toString()
                               : p.value("trading_name").toString();
    const QString street = nonBlank({p.value("address_street").toString(), p.value("address_city").toString(),
                                     p.value("address_postal_code").toString()})
                               .join(", ");
    d.issuer = {
        "From",
        issuer,
        nonBlank({p.value("email").toString(), street, p.value("phone_number").toString(),
                  p.value("tax_number").toString().isEmpty() ? QString()
                                                             : "VAT " + p.value("tax_number").toString()}),
        {}};
    d.customer = {"Bill To",
                  inv.value("client_name").toString(),
                  nonBlank({inv.value("client_email").toString(), inv.value("client_company").toString(),
                            inv.value("client_address").toString()}),
                  {}};
    for (const QJsonValue& v : inv.value("items").toArray()) {
        const QJsonObject i = v.toObject();
        d.items.append({i.value("description").toString(),
                        {},
                        i.value("quantity").toString(),
                        Money::fromJsonOrZero(i.value("unit_price")),
                        Money::fromJsonOrZero(i.value("total_price"))});
    }
    d.notes = nonBlank(inv.value("notes").toString().split('\n') + inv.value("terms").toString().split('\n'));
    d.subtotal = Money::fromJsonOrZero(inv.value("subtotal"));
    d.taxAmount = Money::fromJsonOrZero(inv.value("tax_amount"));
    d.totalAmount = Money::fromJsonOrZero(inv.value("total_amount"));
    d.footerLeft = issuer;
    d.footerRight = "Reference: " + d.invoiceNumber;
    d.currency = inv.value("currency").toString("ZAR");
    d.brandMark = issuer;
    return d;
}

} // namespace invoice_document
