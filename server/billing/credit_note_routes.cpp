// Credit notes: made from an issued invoice (the whole of it, chosen lines or an amount),
// listed on the invoice, read, printed and e-mailed to the client.
#include "CreditNoteDocument.h"
#include "CreditNoteRecords.h"
#include "DocumentParties.h"
#include "InvoiceDocument.h"
#include "InvoiceRecords.h"
#include "PdfService.h"
#include "core/Outbox.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

Reply createCreditNote(Request& req) {
    const qint64 pid = req.membership.portfolioId, iid = req.idParam("iid");
    invoice_records::row(pid, iid); // 404 before 422
    sql::Transaction tx;
    const QJsonObject inv = invoice_records::lock(pid, iid);
    const credit_note_records::Draft draft =
        credit_note_records::read(req.body, inv, invoice_records::today(pid));
    const qint64 id = credit_note_records::issue(inv, draft, req.caller.id);
    tx.commit();
    const QJsonObject note = credit_note_records::find(pid, id);
    return envelope::ok(QJsonObject{{"credit_note", note}, {"invoice", invoice_records::invoice(pid, iid)}},
                        "Credit note " + note.value("credit_note_number").toString() + " issued", 201);
}

Reply invoiceCreditNotes(Request& req) {
    const qint64 pid = req.membership.portfolioId, iid = req.idParam("iid");
    invoice_records::row(pid, iid);
    return envelope::ok(QJsonObject{{"credit_notes", credit_note_records::ofInvoice(pid, iid)}});
}

Reply showCreditNote(Request& req) {
    return envelope::ok(QJsonObject{
        {"credit_note", credit_note_records::find(req.membership.portfolioId, req.idParam("cnid"))}});
}

struct Printed {
    QJsonObject note, client;
    QByteArray pdf;
};

Printed print(qint64 pid, qint64 creditNoteId) {
    Printed p;
    p.note = credit_note_records::find(pid, creditNoteId);
    p.client = invoice_document::clientRecord(pid, p.note.value("client_id").toInteger());
    const auto printed = pdf_service::print(
        credit_note_document::html(p.note, invoice_document::portfolioRecord(pid), p.client),
        p.note.value("credit_note_number").toString());
    if (printed.pdf.isEmpty())
        throw HttpError{502, "The credit note PDF could not be made: " + printed.message, {}};
    p.pdf = printed.pdf;
    return p;
}

Reply creditNotePdf(Request& req) {
    Reply reply;
    reply.file = print(req.membership.portfolioId, req.idParam("cnid")).pdf;
    reply.contentType = "application/pdf";
    return reply;
}

Reply sendCreditNote(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const Printed p = print(pid, req.idParam("cnid"));
    const QString email = p.client.value("email").toString().trimmed();
    if (email.isEmpty())
        throw HttpError{422, "The client has no e-mail address to send the credit note to.", {}};
    const QString number = p.note.value("credit_note_number").toString();
    const QString business = document_parties::businessName(invoice_document::portfolioRecord(pid));
    const outbox::Delivery delivery =
        outbox::put(pid, email, QStringLiteral("Credit note %1 from %2").arg(number, business),
                    QStringLiteral("Dear %1,\n\nPlease find credit note %2 for %3 on invoice %4.\n\n%5\n")
                        .arg(p.client.value("first_name").toString(), number,
                             Money::fromJsonOrZero(p.note.value("total_amount"))
                                 .display(p.note.value("currency").toString()),
                             p.note.value("invoice_number").toString(), business),
                    {outbox::Attachment{credit_note_document::fileName(p.note), "application/pdf", p.pdf}});
    return envelope::ok(QJsonObject{{"credit_note", p.note}}, delivery.text(email));
}

} // namespace

void registerCreditNoteRoutes(Router& router) {
    router.add("POST", "/portfolios/:pid/invoices/:iid/credit-notes",
               Access::portfolio("creditnotecontroller.store"), createCreditNote);
    router.add("GET", "/portfolios/:pid/invoices/:iid/credit-notes",
               Access::portfolio("creditnotecontroller.index"), invoiceCreditNotes);
    router.add("GET", "/portfolios/:pid/credit-notes/:cnid", Access::portfolio("creditnotecontroller.show"),
               showCreditNote);
    router.add("GET", "/portfolios/:pid/credit-notes/:cnid/pdf",
               Access::portfolio("creditnotecontroller.show"), creditNotePdf);
    router.add("POST", "/portfolios/:pid/credit-notes/:cnid/send",
               Access::portfolio("creditnotecontroller.send"), sendCreditNote);
}
