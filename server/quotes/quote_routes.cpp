// Quotes of a portfolio: the filtered list, the next number, the record, create,
// update (locked once answered), delete, mark as sent, e-mail with the PDF and the
// answer links, the PDF, and conversion into one invoice.
#include "Dates.h"
#include "QuoteDocument.h"
#include "QuoteRecords.h"
#include "billing/InvoiceRecords.h"
#include "core/Clock.h"
#include "core/Outbox.h"
#include "core/ServerConfig.h"
#include "http/HttpError.h"
#include "http/ListQuery.h"
#include "http/QueryReader.h"
#include "http/RecordRoutes.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>

namespace {

const QHash<QString, QString>& sortOrders() {
    static const QHash<QString, QString> orders = {{"created_at DESC", "q.created_at DESC, q.id DESC"},
                                                   {"created_at ASC", "q.created_at ASC, q.id ASC"},
                                                   {"issue_date DESC", "q.issue_date DESC, q.id DESC"},
                                                   {"issue_date ASC", "q.issue_date ASC, q.id ASC"},
                                                   {"expiry_date ASC", "q.expiry_date ASC, q.id ASC"},
                                                   {"expiry_date DESC", "q.expiry_date DESC, q.id DESC"},
                                                   {"total_amount DESC", "q.total_cents DESC, q.id DESC"},
                                                   {"total_amount ASC", "q.total_cents ASC, q.id ASC"},
                                                   {"quote_number ASC", "q.quote_number ASC, q.id ASC"},
                                                   {"quote_number DESC", "q.quote_number DESC, q.id DESC"}};
    return orders;
}

// The links to answer the quote when customers can reach the service, else how else to answer.
QString howToAnswer(const QString& page) {
    if (!ServerConfig::current().serviceLinkPublic)
        return QStringLiteral("To accept or decline the quote, reply to this e-mail.");
    return QStringLiteral("To accept the quote: %1?action=accept\nTo decline the quote: %1?action=decline\n"
                          "To view it online: %1")
        .arg(page);
}

Reply listQuotes(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QString today = invoice_records::today(pid);
    ListQuery list(req, ListSpec{quote_records::listColumns(),
                                 quote_records::listFrom(),
                                 {},
                                 sortOrders(),
                                 "created_at DESC",
                                 20,
                                 100});
    list.where("q.portfolio_id = ?", {pid});
    if (const QString search = req.queryValue("search").trimmed().left(200); !search.isEmpty()) {
        const QString pattern = ListQuery::likePattern(search);
        list.where("(LOWER(q.quote_number) LIKE ? ESCAPE '\\' OR LOWER(c.first_name || ' ' || c.last_name) "
                   "LIKE ? ESCAPE '\\' "
                   "OR LOWER(c.company) LIKE ? ESCAPE '\\' OR LOWER(c.email) LIKE ? ESCAPE '\\')",
                   {pattern, pattern, pattern, pattern});
    }
    // The status filter is the status a reader sees: an unanswered quote past its expiry date is expired.
    const QString status = req.queryValue("status").trimmed().toLower();
    if (status == "expired") {
        list.where("q.status IN ('draft', 'sent') AND q.expiry_date < ?", {today});
    } else if (status == "draft" || status == "sent") {
        list.where("q.status = ? AND q.expiry_date >= ?", {status, today});
    } else if (quote_records::isAnswered(status)) {
        list.where("q.status = ?", {status});
    } else if (!status.isEmpty() && status != "all") {
        throw validationError(
            {{"status", QJsonArray{"The status must be draft, sent, accepted, declined or expired."}}});
    }
    QueryReader query(req);
    const std::optional<qint64> client = query.id("client_id");
    query.check();
    if (client) list.where("q.client_id = ?", {*client});
    const ListQuery::Page page =
        list.run([&today](const QJsonObject& row) { return quote_records::listJson(row, today); });
    return envelope::ok(QJsonObject{{"quotes", page.rows}, {"pagination", page.pagination()}});
}

Reply nextNumber(Request& req) {
    return envelope::ok(QJsonObject{{"quote_number", quote_records::nextNumber(req.membership.portfolioId)}});
}

Reply showQuote(Request& req) {
    return envelope::ok(
        QJsonObject{{"quote", quote_records::quote(req.membership.portfolioId, req.idParam("qid"))}});
}

qint64 templateId(const Request& req) {
    const QJsonValue id = req.body.value("template_id");
    if (!id.isDouble() && !id.isString()) return 0; // built-in templates are named, not numbered
    const qint64 n = id.isDouble() ? id.toInteger() : id.toString().toLongLong();
    if (n <= 0) return 0;
    if (!sql::scalar("SELECT id FROM invoice_templates WHERE id = ? AND portfolio_id = ?",
                     {n, req.membership.portfolioId})
             .isValid())
        throw validationError({{"template_id", QJsonArray{"The selected template does not exist."}}});
    return n;
}

Reply createQuote(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const invoice_records::Form form = quote_records::readForm(req.body, pid);
    const qint64 tpl = templateId(req);
    sql::Transaction tx;
    const qint64 id = quote_records::insert(pid, req.caller.id, form, tpl);
    tx.commit();
    const QJsonObject q = quote_records::quote(pid, id);
    return envelope::ok(QJsonObject{{"quote", q}, {"quote_id", id}, {"token", q.value("token")}},
                        "Quote created successfully", 201);
}

// Answered quotes are final: what the client said yes or no to stays as it was.
void refuseAnswered(const QJsonObject& q) {
    const QString status = q.value("status").toString();
    if (quote_records::isAnswered(status))
        throw HttpError{422, "This quote has been " + status + ". Editing is disabled.", {}};
}

Reply updateQuote(Request& req) {
    const qint64 pid = req.membership.portfolioId, qid = req.idParam("qid");
    sql::Transaction tx;
    const QJsonObject current = quote_records::lock(pid, qid);
    refuseAnswered(current);
    const invoice_records::Form form = quote_records::readForm(req.body, pid, current);
    quote_records::replace(qid, form);
    tx.commit();
    return envelope::ok(QJsonObject{{"quote", quote_records::quote(pid, qid)}}, "Quote updated successfully");
}

Reply deleteQuote(Request& req) {
    const qint64 pid = req.membership.portfolioId, qid = req.idParam("qid");
    sql::Transaction tx;
    quote_records::lock(pid, qid);
    sql::run("DELETE FROM quotes WHERE id = ?", {qid});
    tx.commit();
    return envelope::ok(QJsonObject{{"id", qid}}, "Quote deleted successfully");
}

// Sending is for quotes still open: not answered, not expired.
void refuseClosed(const QJsonObject& q) {
    const QString status = q.value("status").toString();
    if (quote_records::isAnswered(status))
        throw HttpError{422, "This quote has already been " + status + ".", {}};
    if (status == "expired")
        throw HttpError{422,
                        "This quote expired on " + dates::writtenFromIso(q.value("expiry_date").toString()) +
                            ". Change its expiry date to send it again.",
                        {}};
}

Reply markSent(Request& req) {
    const qint64 pid = req.membership.portfolioId, qid = req.idParam("qid");
    sql::Transaction tx;
    refuseClosed(quote_records::lock(pid, qid));
    sql::run("UPDATE quotes SET status = 'sent', sent_at = COALESCE(sent_at, ?) WHERE id = ?",
             {clock_text::now(), qid});
    tx.commit();
    return envelope::ok(QJsonObject{{"quote", quote_records::quote(pid, qid)}}, "Quote marked as sent");
}

Reply emailQuote(Request& req) {
    const qint64 pid = req.membership.portfolioId, qid = req.idParam("qid");
    QJsonObject q = quote_records::quote(pid, qid);
    refuseClosed(q);
    const QString email = q.value("client_email").toString();
    if (email.isEmpty()) throw HttpError{422, "The client has no e-mail address to send the quote to.", {}};
    // The PDF is made before anything changes: without it nothing is sent.
    const pdf_service::Printed printed = quote_document::pdf(pid, q);
    if (printed.pdf.isEmpty())
        return envelope::fail(502, "The quote PDF could not be made: " + printed.message);

    sql::Transaction tx;
    q = quote_records::lock(pid, qid);
    refuseClosed(q); // answered while the PDF was made
    sql::run("UPDATE quotes SET status = 'sent', sent_at = ? WHERE id = ?", {clock_text::now(), qid});
    const auto portfolio = sql::one("SELECT name, trading_name FROM portfolios WHERE id = ?", {pid});
    tx.commit();

    const QString business = portfolio->value("trading_name").toString().trimmed().isEmpty()
                                 ? portfolio->value("name").toString()
                                 : portfolio->value("trading_name").toString();
    const QString number = q.value("quote_number").toString();
    const QString page = quote_records::pageLink(q.value("token").toString());
    const QString name = q.value("client_name").toString().isEmpty() ? q.value("client_company").toString()
                                                                     : q.value("client_name").toString();
    const QString body =
        QStringLiteral(
            "Dear %1,\n\n%2 has sent you quote %3 for %4, valid until %5. The quote is attached as a PDF.\n\n"
            "%6\n\n%2\n")
            .arg(name, business, number,
                 Money::fromJsonOrZero(q.value("total_amount")).display(q.value("currency").toString()),
                 dates::writtenFromIso(q.value("expiry_date").toString()), howToAnswer(page));
    const outbox::Delivery delivery =
        outbox::put(pid, email, QStringLiteral("Quote %1 from %2").arg(number, business), body,
                    {outbox::Attachment{quote_document::fileName(q), "application/pdf", printed.pdf}});
    QJsonObject data{{"quote", quote_records::quote(pid, qid)}, {"email", delivery.json(email)}};
    if (!ServerConfig::current().serviceLinkPublic) data.insert("link_note", ServerConfig::linksLeftOut());
    return envelope::ok(data, delivery.text(email));
}

Reply quotePdf(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonObject q = quote_records::quote(pid, req.idParam("qid"));
    const pdf_service::Printed printed = quote_document::pdf(pid, q);
    if (printed.pdf.isEmpty()) return envelope::fail(502, printed.message);
    Reply reply;
    reply.file = printed.pdf;
    reply.contentType = "application/pdf";
    const QByteArray disposition = req.queryValue("inline") == "1" ? "inline" : "attachment";
    reply.headers = {
        {"Content-Disposition", disposition + "; filename=\"" + quote_document::fileName(q).toUtf8() + "\""}};
    return reply;
}

// One quote becomes one invoice, however often and however many at once ask: the
// quote's row is locked first, and the invoice is tied to it by a conditional
// update that only the first conversion passes (the unique index backs it).
Reply convertQuote(Request& req) {
    const qint64 pid = req.membership.portfolioId, qid = req.idParam("qid");
    sql::Transaction tx;
    const QJsonObject q = quote_records::lock(pid, qid);
    const auto done = [&](qint64 invoiceId, const QString& message) {
        const QJsonObject invoice = invoice_records::invoice(pid, invoiceId);
        return envelope::ok(QJsonObject{{"invoice_id", invoiceId}, {"invoice", invoice}}, message);
    };
    if (const qint64 existing = q.value("invoice_id").toInteger(); existing > 0) {
        tx.commit();
        return done(existing, "Quote converted to invoice");
    }
    if (q.value("status").toString() == "declined")
        throw HttpError{422, "The client declined this quote, so it cannot become an invoice.", {}};
    QJsonObject form{{"client_id", q.value("client_id")},
                     {"issue_date", invoice_records::today(pid)},
                     {"status", "draft"},
                     {"tax_rate", q.value("tax_rate")},
                     {"discount_amount", q.value("discount_amount")},
                     {"currency", q.value("currency")},
                     {"notes", q.value("notes")},
                     {"items", q.value("items")}};
    const invoice_records::Form invoice = invoice_records::readForm(form, pid);
    const qint64 invoiceId = invoice_records::insert(pid, req.caller.id, invoice, {}, {});
    if (sql::run("UPDATE quotes SET invoice_id = ? WHERE id = ? AND invoice_id IS NULL", {invoiceId, qid})
            .numRowsAffected() != 1)
        throw DatabaseError("quote already converted",
                            DatabaseError::Busy); // a twin won: run again and answer its invoice
    tx.commit();
    return done(invoiceId, "Quote converted to invoice");
}

} // namespace

void registerQuoteRoutes(Router& router) {
    const QString base = "/portfolios/:pid/quotes";
    addRecordRoutes(router, {base, "quotecontroller", "qid", listQuotes, createQuote, showQuote, updateQuote,
                             deleteQuote});
    router.add("GET", base + "/next-number", Access::portfolio("quotecontroller.index"), nextNumber);
    router.add("POST", base + "/:qid/send", Access::portfolio("quotecontroller.send"), markSent);
    router.add("POST", base + "/:qid/email", Access::portfolio("quotecontroller.send"), emailQuote);
    router.add("GET", base + "/:qid/pdf", Access::portfolio("quotecontroller.show"), quotePdf);
    router.add("POST", base + "/:qid/convert-to-invoice", Access::portfolio("quotecontroller.convert"),
               convertQuote);
}
