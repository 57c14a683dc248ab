#include "QuoteDocument.h"

#include "InvoiceRenderer.h"
#include "InvoiceTemplate.h"
#include "billing/InvoiceDocument.h"
#include "billing/TemplateRecords.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace quote_document {
namespace {
// The invoice's words for its number and due date, as a quote says them.
QJsonArray relabelled(const QJsonArray& fields) {
    QJsonArray out;
    for (const QJsonValue& f : fields) {
        const QString key = f.isObject() ? f.toObject().value("key").toString() : f.toString();
        if (key == "due_date")
            out.append(QJsonObject{{"key", key}, {"label", "Valid until"}});
        else if (key == "invoice_number")
            out.append(QJsonObject{{"key", key}, {"label", "Quote No."}});
        else
            out.append(f);
    }
    return out;
}
} // namespace

QString html(qint64 portfolioId, const QJsonObject& quote) {
    QJsonObject tpl = invoice_template::builtIn();
    if (const qint64 templateId = quote.value("template_id").toInteger(); templateId > 0)
        if (const auto saved = template_records::templateObject(portfolioId, templateId))
            tpl = invoice_template::normalize(*saved);
    // The invoice document's fields, with the quote's number and expiry date in their places.
    QJsonObject asInvoice = quote;
    asInvoice.insert("invoice_number", quote.value("quote_number"));
    asInvoice.insert("due_date", quote.value("expiry_date"));
    InvoiceDocumentData data = invoice_document::fromInvoice(
        asInvoice, invoice_document::portfolioRecord(portfolioId),
        invoice_document::clientRecord(portfolioId, quote.value("client_id").toInteger()));
    data.title = tpl.value("title").toString().isEmpty() ||
                         tpl.value("title").toString().compare("invoice", Qt::CaseInsensitive) == 0
                     ? QStringLiteral("Quotation")
                     : tpl.value("title").toString();
    // The summary and the placed fields speak of the quote: its number and the date it is valid until.
    tpl.insert("summary_fields", relabelled(tpl.value("summary_fields").toArray()));
    QJsonObject grid = tpl.value("grid").toObject();
    QJsonArray rows = grid.value("rows").toArray();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QJsonObject row = rows[r].toObject();
        QJsonArray items = row.value("items").toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QJsonObject item = items[i].toObject();
            if (item.contains("fields")) item.insert("fields", relabelled(item.value("fields").toArray()));
            items[i] = item;
        }
        row.insert("items", items);
        rows[r] = row;
    }
    grid.insert("rows", rows);
    tpl.insert("grid", grid);
    QJsonObject labels = tpl.value("labels").toObject();
    labels.insert("invoice_number", "Quote No.");
    labels.insert("due_date", "Valid until");
    tpl.insert("labels", labels);
    // A quote owes nothing yet: its totals end at the total, and the VAT line names its rate.
    tpl.insert("totals", QJsonArray{QJsonObject{{"key", "subtotal"}, {"label", "Subtotal"}},
                                    QJsonObject{{"key", "tax_amount"}, {"label", "VAT"}},
                                    QJsonObject{{"key", "total_amount"}, {"label", "Total"}}});
    data.amountPaid = Money();
    return invoice_renderer::render(tpl, data);
}

pdf_service::Printed pdf(qint64 portfolioId, const QJsonObject& quote) {
    return pdf_service::print(html(portfolioId, quote), fileName(quote));
}

QString fileName(const QJsonObject& quote) {
    return quote.value("quote_number").toString("quote") + ".pdf";
}

} // namespace quote_document
