#include "InvoiceCreateRules.h"

#include "Dates.h"
#include "DocumentParties.h"

#include "core/Formats.h"
#include "core/PublicFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace invoice_create {

Totals totals(const Form& f) {
    return line_items::totals(f.lines, f.taxRate, f.discount);
}

QDate dueAfter(const QDate& issue, const QDate& due) {
    if (!due.isValid() || due < issue) return issue.addDays(7);
    return due;
}

QString clientName(const QJsonObject& c) {
    QString name = c.value("company_name").toString(c.value("company").toString()).trimmed();
    if (name.isEmpty())
        name = (c.value("first_name").toString() + ' ' + c.value("last_name").toString()).trimmed();
    return name;
}

QString clientEmail(const QJsonObject& c) {
    const QString email = c.value("email").toString().trimmed();
    return email.isEmpty() ? c.value("contact_email").toString().trimmed() : email;
}

namespace {
QString shown(const QDate& d) {
    return d.isValid() ? dates::shown(d) : QStringLiteral("-");
}
} // namespace

InvoiceDocumentData document(const Form& f, const QJsonObject& client, const QJsonObject& portfolio,
                             const QJsonObject& tpl) {
    InvoiceDocumentData d;
    d.title = document_parties::invoiceTitle(portfolio);
    d.subtitle = tpl.value("subtitle").toString();
    d.invoiceNumber = f.number.isEmpty() ? QStringLiteral("Draft Invoice") : f.number;
    d.issueDate = shown(f.issueDate);
    d.dueDate = shown(f.dueDate);
    const QJsonObject labels = tpl.value("labels").toObject();
    QString business = document_parties::businessName(portfolio);
    if (business.isEmpty()) business = "Your Business";
    d.issuer = document_parties::issuer(portfolio, labels.value("from").toString("From"));
    d.issuer.name = business;
    if (tpl.value("visibility").toObject().value("status_badge").toBool()) d.issuer.badge = "Draft";
    d.customer = document_parties::customer(client, labels.value("bill_to").toString("Bill To"));
    if (d.customer.name.isEmpty()) d.customer.name = QStringLiteral("Client");
    for (const LineItem& l : line_items::counted(f.lines)) {
        const QString extra =
            !l.serviceDescription.trimmed().isEmpty() &&
                    l.serviceDescription.trimmed().compare(l.description.trimmed(), Qt::CaseInsensitive) != 0
                ? l.serviceDescription.trimmed()
                : QString();
        d.items << DocumentItem{l.description.trimmed(), extra, l.quantity.plain(),
                                line_items::priceInCents(l.unitPrice), line_items::total(l)};
    }
    d.notes = {f.notes.trimmed().isEmpty() ? tpl.value("footer_note").toString("No notes provided.")
                                           : f.notes.trimmed()};
    if (d.notes.first().isEmpty()) d.notes = {"No notes provided."};
    if (!f.terms.trimmed().isEmpty()) d.notes << "Terms: " + f.terms.trimmed();
    if (const QString bank = document_parties::bankingNote(portfolio, f.number); !bank.isEmpty())
        d.notes << bank;
    const Totals t = totals(f);
    d.subtotal = t.subtotal;
    d.taxAmount = t.tax;
    d.totalAmount = t.total;
    d.discountAmount = t.discount;
    d.taxLabel = document_parties::taxLabel(f.taxRate.plain());
    d.footerLeft = "Generated from Invoice Template Studio";
    d.footerRight = "Reference: " + (f.number.isEmpty() ? QStringLiteral("invoice-draft") : f.number);
    d.currency = f.currency.isEmpty() ? QStringLiteral("ZAR") : f.currency;
    d.brandMark = business;
    if (const QString logo = portfolio.value("logo_url").toString(); !logo.isEmpty())
        d.logoUrl = publicFileUrl(logo);
    return d;
}

QJsonObject body(const Form& f, const QJsonObject& client, const QString& html, const QJsonObject& tpl) {
    const QString email = clientEmail(client), name = clientName(client);
    const QJsonObject page = tpl.value("page").toObject();
    QJsonObject b{{"client_id", f.clientId.toLongLong()},
                  {"invoice_number", f.number},
                  {"issue_date", f.issueDate.toString("yyyy-MM-dd")},
                  {"due_date", f.dueDate.toString("yyyy-MM-dd")},
                  {"currency", f.currency},
                  {"notes", f.notes},
                  {"terms", f.terms},
                  {"tax_rate", f.taxRate.toDouble()},
                  {"discount_amount", f.discount.toJson()},
                  {"items", line_items::json(f.lines, true)},
                  {"html", html},
                  {"filename", (f.number.isEmpty() ? QStringLiteral("invoice") : f.number) + ".pdf"},
                  {"delivery", email.isEmpty() ? "download" : "email"},
                  {"page", QJsonObject{{"size", page.value("size").toString("A4")},
                                       {"orientation", page.value("orientation").toString("portrait")}}}};
    if (!email.isEmpty()) b.insert("recipient_email", email);
    if (!name.isEmpty()) b.insert("recipient_name", name);
    return b;
}

bool numberTaken(const Reply& r) {
    return !r && r.fieldErrors.contains("invoice_number");
}

qint64 createdId(const Reply& r) {
    for (const QJsonObject& o : {r.raw.value("data").toObject(), r.raw.value("message").toObject(), r.raw}) {
        if (o.value("invoice_id").toInteger() > 0) return o.value("invoice_id").toInteger();
        if (o.value("id").toInteger() > 0) return o.value("id").toInteger();
        if (o.value("invoice").toObject().value("id").toInteger() > 0)
            return o.value("invoice").toObject().value("id").toInteger();
    }
    return 0;
}

} // namespace invoice_create
