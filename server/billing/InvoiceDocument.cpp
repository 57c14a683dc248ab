#include "InvoiceDocument.h"
#include "Dates.h"

#include "BankingRecords.h"
#include "DocumentParties.h"
#include "InvoiceRenderer.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>

namespace invoice_document {
namespace {

// A unit price of up to four decimals, shown to the cent (half-up).
Money unitPrice(const QJsonValue& v) {
    const auto d = Decimal::fromJson(v, 4);
    return d ? Money::fromCents(100).times(d->units, d->decimals).value_or(Money()) : Money();
}

QStringList nonBlank(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) out << l.trimmed();
    return out;
}

} // namespace

InvoiceDocumentData fromInvoice(const QJsonObject& inv, const QJsonObject& p, const QJsonObject& client) {
    InvoiceDocumentData d;
    d.title = document_parties::invoiceTitle(p);
    d.invoiceNumber = inv.value("invoice_number").toString();
    d.issueDate = dates::writtenFromIso(inv.value("issue_date").toString());
    d.dueDate = dates::writtenFromIso(inv.value("due_date").toString());
    const QString issuer = document_parties::businessName(p);
    d.issuer = document_parties::issuer(p, "From");
    d.customer = document_parties::customer(client, "Bill To");
    for (const QJsonValue& v : inv.value("items").toArray()) {
        const QJsonObject i = v.toObject();
        d.items.append(
            {i.value("description").toString(),
             {},
             // as en-ZA writes it: "1", "1,5"
             Decimal::fromJson(i.value("quantity"), 4).value_or(Decimal{1, 0}).plain().replace('.', ','),
             unitPrice(i.value("unit_price")),
             Money::fromJsonOrZero(i.value("total_price"))});
    }
    d.notes = nonBlank(inv.value("notes").toString().split('\n') + inv.value("terms").toString().split('\n'));
    if (const QString bank = document_parties::bankingNote(p, d.invoiceNumber); !bank.isEmpty())
        d.notes << bank;
    d.subtotal = Money::fromJsonOrZero(inv.value("subtotal"));
    d.taxAmount = Money::fromJsonOrZero(inv.value("tax_amount"));
    d.totalAmount = Money::fromJsonOrZero(inv.value("total_amount"));
    d.discountAmount = Money::fromJsonOrZero(inv.value("discount_amount"));
    d.amountPaid = Money::fromJsonOrZero(inv.value("amount_paid"));
    d.taxLabel = document_parties::taxLabel(inv.value("tax_rate").toString());
    d.footerLeft = issuer;
    d.footerRight = "Reference: " + d.invoiceNumber;
    d.currency = inv.value("currency").toString("ZAR");
    d.brandMark = issuer;
    return d;
}

QString html(qint64 portfolioId, const QJsonObject& invoice, const QJsonObject& invoiceTemplate) {
    return invoice_renderer::render(
        invoiceTemplate, fromInvoice(invoice, portfolioRecord(portfolioId),
                                     clientRecord(portfolioId, invoice.value("client_id").toInteger())));
}

QJsonObject portfolioRecord(qint64 portfolioId) {
    QJsonObject p = sql::one("SELECT * FROM portfolios WHERE id = ?", {portfolioId}).value_or(QJsonObject{});
    if (!p.isEmpty()) p.insert("banking_details", banking_records::get(portfolioId));
    return p;
}

QJsonObject clientRecord(qint64 portfolioId, qint64 clientId) {
    return sql::one("SELECT * FROM clients WHERE id = ? AND portfolio_id = ?", {clientId, portfolioId})
        .value_or(QJsonObject{});
}

} // namespace invoice_document
