#include "InvoiceDocumentData.h"

#include <QJsonArray>

namespace {

QStringList texts(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& line : v.toArray())
        out << line.toString();
    return out;
}

DocumentParty party(const QJsonObject& o) {
    return {o.value("title").toString(), o.value("name").toString(), texts(o.value("lines")),
            o.value("badge").toString()};
}

QJsonObject partyJson(const DocumentParty& p) {
    QJsonObject o{{"title", p.title}, {"name", p.name}, {"lines", QJsonArray::fromStringList(p.lines)}};
    if (!p.badge.isEmpty()) o.insert("badge", p.badge);
    return o;
}

QString quantityText(const QJsonValue& v) {
    if (const auto d = Decimal::fromJson(v)) return d->plain();
    return v.toString();
}

} // namespace

InvoiceDocumentData InvoiceDocumentData::fromJson(const QJsonObject& json) {
    InvoiceDocumentData d;
    d.title = json.value("title").toString();
    d.subtitle = json.value("subtitle").toString();
    d.invoiceNumber = json.value("invoiceNumber").toString();
    d.issueDate = json.value("issueDate").toString();
    d.dueDate = json.value("dueDate").toString();
    d.issuer = party(json.value("issuer").toObject());
    d.customer = party(json.value("customer").toObject());
    for (const QJsonValue& v : json.value("items").toArray()) {
        const QJsonObject item = v.toObject();
        d.items.append({item.value("title").toString(), item.value("description").toString(),
                        quantityText(item.value("quantity")), Money::fromJsonOrZero(item.value("unitPrice")),
                        Money::fromJsonOrZero(item.value("totalPrice"))});
    }
    d.notes = texts(json.value("notes"));
    d.subtotal = Money::fromJsonOrZero(json.value("subtotal"));
    d.taxAmount = Money::fromJsonOrZero(json.value("taxAmount"));
    d.totalAmount = Money::fromJsonOrZero(json.value("totalAmount"));
    d.discountAmount = Money::fromJsonOrZero(json.value("discountAmount"));
    d.amountPaid = Money::fromJsonOrZero(json.value("amountPaid"));
    d.taxLabel = json.value("taxLabel").toString();
    d.footerLeft = json.value("footerLeft").toString();
    d.footerRight = json.value("footerRight").toString();
    d.currency = json.value("currency").toString("ZAR");
    if (d.currency.isEmpty()) d.currency = "ZAR";
    d.brandMark = json.value("brandMark").toString();
    d.logoUrl = json.value("logoUrl").toString();
    return d;
}

QJsonObject InvoiceDocumentData::toJson() const {
    QJsonArray itemList;
    for (const DocumentItem& i : items)
        itemList.append(QJsonObject{{"title", i.title},
                                    {"description", i.description},
                                    {"quantity", i.quantity},
                                    {"unitPrice", i.unitPrice.toJson()},
                                    {"totalPrice", i.totalPrice.toJson()}});
    return {{"title", title},
            {"subtitle", subtitle},
            {"invoiceNumber", invoiceNumber},
            {"issueDate", issueDate},
            {"dueDate", dueDate},
            {"issuer", partyJson(issuer)},
            {"customer", partyJson(customer)},
            {"items", itemList},
            {"notes", QJsonArray::fromStringList(notes)},
            {"subtotal", subtotal.toJson()},
            {"taxAmount", taxAmount.toJson()},
            {"totalAmount", totalAmount.toJson()},
            {"discountAmount", discountAmount.toJson()},
            {"amountPaid", amountPaid.toJson()},
            {"taxLabel", taxLabel},
            {"footerLeft", footerLeft},
            {"footerRight", footerRight},
            {"currency", currency},
            {"brandMark", brandMark},
            {"logoUrl", logoUrl}};
}
