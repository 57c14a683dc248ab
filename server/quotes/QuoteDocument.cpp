#include "QuoteDocument.h"

#include "InvoiceRenderer.h"
#include "InvoiceTemplate.h"
#include "billing/InvoiceDocument.h"
#include "billing/TemplateRecords.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace quote_document {

QString html(qint64 portfolioId, const QJsonObject& quote) {
    const auto portfolio = sql::one("SELECT * FROM portfolios WHERE id = ?", {portfolioId});
    QJsonObject tpl = invoice_template::builtIn();
    if (const qint64 templateId = quote.value("template_id").toInteger(); templateId > 0)
        if (const auto saved = template_records::templateObject(portfolioId, templateId)) tpl = invoice_template::normalize(*saved);
    // The invoice document's fields, with the quote's number and expiry date in their places.
    QJsonObject asInvoice = quote;
    asInvoice.insert("invoice_number", quote.value("quote_number"));
    asInvoice.insert("due_date", quote.value("expiry_date"));
    InvoiceDocumentData data = invoice_document::fromInvoice(asInvoice, portfolio.value_or(QJsonObject{}));
    data.title = tpl.value("title").toString().isEmpty() || tpl.value("title").toString().compare("invoice", Qt::CaseInsensitive) == 0
                     ? QStringLiteral("Quotation")
                     : tpl.value("title").toString();
    // The summary speaks of the quote: its number and the date it is valid until.
    QJsonArray fields;
    for (const QJsonValue& f : tpl.value("summary_fields").toArray()) {
        const QString key = f.isObject() ? f.toObject().value("key").toString() : f.toString();
        if (key == "due_date") fields.append(QJsonObject{{"key", key}, {"label", "Valid Until"}});
        else if (key == "invoice_number") fields.append(QJsonObject{{"key", key}, {"label", "Quote Number"}});
        else fields.append(f);
    }
    tpl.insert("summary_fields", fields);
    return invoice_renderer::render(tpl, data);
}

pdf_service::Printed pdf(qint64 portfolioId, const QJsonObject& quote) {
    return pdf_service::print(html(portfolioId, quote), fileName(quote));
}

QString fileName(const QJsonObject& quote) { return quote.value("quote_number").toString("quote") + ".pdf"; }

} // namespace quote_document
