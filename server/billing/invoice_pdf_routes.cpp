// An invoice's PDF made on the service: the stored invoice rendered through a
// template (the one sent, else the PDF test template) and printed by the PDF service.
#include "InvoiceDocument.h"
#include "InvoiceTemplate.h"
#include "PdfService.h"
#include "TemplateRecords.h"
#include "billing/InvoiceRecords.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

Reply customPdf(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonObject invoice = invoice_records::invoice(pid, req.idParam("iid"));
    QJsonObject tpl = invoice_template::pdfTest();
    const QJsonValue sent = req.body.value("template");
    if (sent.isObject()) {
        if (QJsonDocument(sent.toObject()).toJson(QJsonDocument::Compact).size() >
            template_records::kMaxTemplateBytes)
            throw validationError({{"template", QJsonArray{"The template may be at most 256 KB."}}});
        tpl = sent.toObject();
    } else if (!sent.isUndefined() && !sent.isNull()) {
        throw validationError({{"template", QJsonArray{"The template must be a JSON object."}}});
    }
    const QString html = invoice_document::html(pid, invoice, tpl);
    const auto printed = pdf_service::print(html, req.body.value("filename").toString("invoice-custom.pdf"));
    if (printed.pdf.isEmpty()) return envelope::fail(502, printed.message);
    Reply reply;
    reply.file = printed.pdf;
    reply.contentType = "application/pdf";
    return reply;
}

} // namespace

void registerInvoicePdfRoutes(Router& router) {
    router.add("POST", "/invoices/:iid/pdf/custom", Access::portfolio("invoicecontroller.custompdf"),
               customPdf);
}
