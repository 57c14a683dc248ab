// Invoices of a portfolio: the filtered list, the figures over all of them,
// the record, create, update (lines replaced in order), delete and resend.
#include "Dates.h"
#include "InvoiceDelivery.h"
#include "InvoiceDocument.h"
#include "InvoiceFigures.h"
#include "InvoiceRecords.h"
#include "InvoiceTemplate.h"
#include "NumberSeries.h"
#include "PdfService.h"
#include "bookkeeping/posting/Posting.h"
#include "catalogue/ProductRecords.h"
#include "core/Clock.h"
#include "core/Outbox.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/QueryReader.h"
#include "http/RecordRoutes.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

// The only orders a caller may ask for; the text never reaches the SQL.
const QHash<QString, QString>& sortOrders() {
    static const QHash<QString, QString> orders = {
        {"created_at DESC", "i.created_at DESC, i.id DESC"},
        {"created_at ASC", "i.created_at ASC, i.id ASC"},
        {"issue_date DESC", "i.issue_date DESC, i.id DESC"},
        {"issue_date ASC", "i.issue_date ASC, i.id ASC"},
        {"due_date ASC", "i.due_date ASC, i.id ASC"},
        {"due_date DESC", "i.due_date DESC, i.id DESC"},
        {"total_amount DESC", "i.total_cents DESC, i.id DESC"},
        {"total_amount ASC", "i.total_cents ASC, i.id ASC"},
        {"invoice_number ASC", "i.invoice_number ASC, i.id ASC"},
        {"invoice_number DESC", "i.invoice_number DESC, i.id DESC"}};
    return orders;
}

Reply listInvoices(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    // Invoices alone, so the count and the page read the invoice indexes; the
    // search looks at the clients through a subquery, and the page's clients are
    // read afterwards in one statement.
    ListQuery list(req, ListSpec{"i.*", "invoices i", {}, sortOrders(), "created_at DESC", 20, 500});
    list.where("i.portfolio_id = ?", {pid});
    if (const QString search = req.queryValue("search").trimmed().left(200); !search.isEmpty()) {
        const QString pattern = ListQuery::likePattern(search);
        list.where(
            "(LOWER(i.invoice_number) LIKE ? ESCAPE '\\' OR i.client_id IN (SELECT c.id FROM clients c WHERE "
            "c.portfolio_id = ? AND (LOWER(c.first_name || ' ' || c.last_name) LIKE ? ESCAPE '\\' OR "
            "LOWER(c.company) LIKE ? ESCAPE '\\')))",
            {pattern, pid, pattern, pattern});
    }
    // The status filter is the status a reader sees: overdue follows from the due date.
    const QString status = req.queryValue("status").trimmed().toLower();
    if (status == "overdue") {
        list.where(invoice_records::overdueCondition(), {invoice_records::today(pid)});
    } else if (invoice_records::storedStatuses().contains(status)) {
        list.where("i.status = ?", {status});
        if (status != "paid")
            list.where("NOT " + invoice_records::overdueCondition(), {invoice_records::today(pid)});
    } else if (!status.isEmpty() && status != "all") {
        throw validationError(
            {{"status", QJsonArray{"The status must be draft, sent, pending, paid or overdue."}}});
    }
    QueryReader query(req);
    const std::optional<qint64> client = query.id("client_id");
    query.check();
    if (client) list.where("i.client_id = ?", {*client});
    const ListQuery::Page page = list.run();
    return envelope::ok(
        QJsonObject{{"invoices", invoice_records::listJson(page.rows)}, {"pagination", page.pagination()}});
}

// The number the next invoice would get from the portfolio's series, for the create screen to show.
Reply nextNumber(Request& req) {
    return envelope::ok(QJsonObject{
        {"invoice_number", number_series::peek(req.membership.portfolioId, number_series::invoices())}});
}

Reply summary(Request& req) {
    return envelope::ok(invoice_figures::portfolioSummary(req.membership.portfolioId));
}

Reply showInvoice(Request& req) {
    return envelope::ok(
        QJsonObject{{"invoice", invoice_records::invoice(req.membership.portfolioId, req.idParam("iid"))}});
}

// Stores an invoice with its lines and totals and gives it its pay token. With its
// document (html) the PDF is made first, so a PDF service that fails leaves nothing
// stored; then it is e-mailed with the PDF attached, or handed back for saving.
Reply createInvoice(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QString number = req.body.value("invoice_number").toString().trimmed();
    if (number.size() > 50)
        throw validationError({{"invoice_number", QJsonArray{"The invoice number is too long."}}});
    invoice_records::Form form = invoice_records::readForm(req.body, pid);
    product_records::checkLines(pid, req.body.value("items").toArray());
    const invoice_delivery::Plan plan = invoice_delivery::read(req.body, pid, form.clientId);
    if (plan.email && !req.body.contains("status"))
        form.status = "sent"; // e-mailed now, so no longer a draft
    const QString paidAt = invoice_records::settle(form, 0, {}, form.currency);
    const QByteArray pdf = plan.html.isEmpty() ? QByteArray() : invoice_delivery::print(plan);
    sql::Transaction tx;
    const qint64 id = invoice_records::insert(pid, req.caller.id, form, number, paidAt);
    if (plan.email) sql::run("UPDATE invoices SET sent_at = ? WHERE id = ?", {clock_text::now(), id});
    const QString payLink = invoice_records::payLink(invoice_records::payToken(id));
    tx.commit();
    const QJsonObject invoice = invoice_records::invoice(pid, id);
    QJsonObject data{{"invoice", invoice}, {"invoice_id", id}, {"id", id}, {"pay_link", payLink}};
    outbox::Delivery delivery;
    if (plan.email) {
        const auto portfolio =
            sql::one("SELECT name, trading_name FROM portfolios WHERE id = ?", {pid}).value_or(QJsonObject{});
        const QString business = portfolio.value("trading_name").toString().trimmed().isEmpty()
                                     ? portfolio.value("name").toString()
                                     : portfolio.value("trading_name").toString();
        delivery = invoice_delivery::mail(pid, plan, invoice, business, pdf, payLink);
        invoice_delivery::describe(data, delivery, plan.recipientEmail);
        data.insert("delivery", "email");
        data.insert("recipient_email", plan.recipientEmail);
    } else if (!pdf.isEmpty()) {
        data.insert("delivery", "download");
        data.insert("filename", plan.fileName);
        data.insert("pdf_base64", QString::fromLatin1(pdf.toBase64()));
    }
    return envelope::ok(data,
                        plan.email ? "Invoice created. " + delivery.text(plan.recipientEmail)
                                   : "Invoice created successfully",
                        201);
}

Reply updateInvoice(Request& req) {
    const qint64 pid = req.membership.portfolioId, iid = req.idParam("iid");
    sql::Transaction tx;
    const QJsonObject current = invoice_records::lock(pid, iid);
    invoice_records::Form form = invoice_records::readForm(req.body, pid, current);
    product_records::checkLines(pid, req.body.value("items").toArray());
    invoice_records::keepIssued(current, form);
    const QString paidAt = invoice_records::settle(form, current.value("paid_cents").toInteger(),
                                                   current.value("paid_at").toString(), form.currency);
    invoice_records::replace(iid, form, paidAt);
    posting::invoice(pid, iid);
    tx.commit();
    return envelope::ok(QJsonObject{{"invoice", invoice_records::invoice(pid, iid)}},
                        "Invoice updated successfully");
}

Reply deleteInvoice(Request& req) {
    const qint64 pid = req.membership.portfolioId, iid = req.idParam("iid");
    sql::Transaction tx;
    const QJsonObject current = invoice_records::lock(pid, iid);
    // An issued invoice keeps its place in the series: it is corrected with a credit note instead.
    if (current.value("status").toString() != "draft")
        throw HttpError{422,
                        "Invoice " + current.value("invoice_number").toString() +
                            " has been issued and cannot be deleted: correct it with a credit note.",
                        {}};
    // Money received stays on record: an invoice with payments is not deleted.
    if (sql::scalar("SELECT COUNT(*) FROM invoice_payments WHERE invoice_id = ?", {iid}).toLongLong() > 0)
        throw HttpError{422,
                        "Invoice " + current.value("invoice_number").toString() +
                            " has payments recorded against it and cannot be deleted.",
                        {}};
    sql::run("DELETE FROM invoices WHERE id = ?", {iid});
    posting::invoice(pid, iid);
    tx.commit();
    return envelope::ok(QJsonObject{{"id", iid}}, "Invoice deleted successfully");
}

// Sends the invoice again with its PDF (the built-in template) attached.
Reply resendInvoice(Request& req) {
    const qint64 pid = req.membership.portfolioId, iid = req.idParam("iid");
    const QJsonObject stored = invoice_records::invoice(pid, iid);
    if (stored.value("status").toString() == "draft")
        throw HttpError{422, "A draft cannot be sent. Change its status from Draft before sending.", {}};
    const QString fileName = stored.value("invoice_number").toString("invoice") + ".pdf";
    const auto printed = pdf_service::print(
        invoice_document::html(pid, stored, invoice_template::normalize(invoice_template::builtIn())),
        fileName.chopped(4));
    if (printed.pdf.isEmpty())
        return envelope::fail(502, "The invoice PDF could not be made: " + printed.message);
    sql::Transaction tx;
    const QJsonObject current = invoice_records::lock(pid, iid);
    if (current.value("status").toString() == "draft")
        throw HttpError{422, "A draft cannot be sent. Change its status from Draft before sending.", {}};
    const QJsonObject inv = invoice_records::invoice(pid, iid);
    const QString email = inv.value("client_email").toString();
    if (email.isEmpty()) throw HttpError{422, "The client has no e-mail address to send the invoice to.", {}};
    sql::run("UPDATE invoices SET sent_at = ? WHERE id = ?", {clock_text::now(), iid});
    const QString business =
        sql::scalar("SELECT trading_name FROM portfolios WHERE id = ?", {pid}).toString();
    const QString number = inv.value("invoice_number").toString();
    const QString currency = inv.value("currency").toString();
    const auto money = [&](const char* field) {
        return Money::fromJsonOrZero(inv.value(field)).display(currency);
    };
    const QString payLink = invoice_records::payLink(invoice_records::payToken(iid));
    tx.commit();
    const outbox::Delivery delivery = outbox::put(
        pid, email, QStringLiteral("Invoice %1 from %2").arg(number, business),
        QStringLiteral("Dear %1,\n\nPlease find invoice %2 for %3, due on %4. Amount still owing: %5.\n\n"
                       "%6\n\n%7\n")
            .arg(inv.value("client_name").toString(), number, money("total_amount"),
                 dates::writtenFromIso(inv.value("due_date").toString()), money("balance_due"),
                 invoice_delivery::howToPay(payLink), business),
        {outbox::Attachment{fileName, "application/pdf", printed.pdf}});
    QJsonObject data{{"invoice", invoice_records::invoice(pid, iid)}};
    invoice_delivery::describe(data, delivery, email);
    return envelope::ok(data, delivery.text(email));
}

} // namespace

void registerInvoiceRoutes(Router& router) {
    const QString base = "/portfolios/:pid/invoices";
    addRecordRoutes(router, {base, "invoicecontroller", "iid", listInvoices, createInvoice, showInvoice,
                             updateInvoice, deleteInvoice});
    router.add("GET", base + "/summary", Access::portfolio("invoicecontroller.index"), summary);
    router.add("GET", base + "/next-number", Access::portfolio("invoicecontroller.index"), nextNumber);
    router.add("POST", base + "/:iid/resend", Access::portfolio("invoicecontroller.resend"), resendInvoice);
}
