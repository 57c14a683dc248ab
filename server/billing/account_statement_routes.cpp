// Statements of account: a client's for a period as figures, as its PDF and e-mailed to
// the client; and which clients owe or hold something, for sending them all at once.
#include "AccountStatementDocument.h"
#include "DocumentParties.h"
#include "InvoiceDocument.h"
#include "InvoiceRecords.h"
#include "PdfService.h"
#include "StatementOfAccount.h"
#include "core/Outbox.h"
#include "http/HttpError.h"
#include "http/QueryReader.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "storage/Database.h"

#include <QDate>
#include <QJsonArray>

namespace {

struct Period {
    QString from, to;
};

// from and to from the query (or the body): this month to today unless given.
Period period(Request& req, const QJsonObject& given) {
    const QDate today = QDate::fromString(invoice_records::today(req.membership.portfolioId), Qt::ISODate);
    QJsonObject fields = given;
    for (const char* key : {"from", "to"})
        if (!req.queryValue(key).isEmpty()) fields.insert(key, req.queryValue(key));
    Validation v(fields);
    const auto from = v.date("from"), to = v.date("to");
    Period p{(from ? *from : QDate(today.year(), today.month(), 1)).toString(Qt::ISODate),
             (to ? *to : today).toString(Qt::ISODate)};
    // A period running past today ends today: what is owed is aged as it stands, not as it will.
    p.to = std::min(p.to, today.toString(Qt::ISODate));
    if (!v.hasErrors() && p.from > p.to) v.reject("to", "The end of the period is before its start.");
    v.check();
    return p;
}

Reply statement(Request& req) {
    const Period p = period(req, {});
    return envelope::ok(
        QJsonObject{{"statement", statement_of_account::compute(req.membership.portfolioId,
                                                                req.idParam("cid"), p.from, p.to)}});
}

struct Printed {
    QJsonObject statement, client;
    QByteArray pdf;
    QString fileName;
};

Printed print(Request& req, const QJsonObject& given) {
    const qint64 pid = req.membership.portfolioId, cid = req.idParam("cid");
    const Period p = period(req, given);
    Printed out;
    out.statement = statement_of_account::compute(pid, cid, p.from, p.to);
    out.client = invoice_document::clientRecord(pid, cid);
    out.fileName = account_statement_document::fileName(out.statement, out.client);
    const auto printed = pdf_service::print(
        account_statement_document::html(out.statement, invoice_document::portfolioRecord(pid), out.client),
        out.fileName.chopped(4));
    if (printed.pdf.isEmpty())
        throw HttpError{502, "The statement PDF could not be made: " + printed.message, {}};
    out.pdf = printed.pdf;
    return out;
}

Reply statementPdf(Request& req) {
    Reply reply;
    reply.file = print(req, {}).pdf;
    reply.contentType = "application/pdf";
    return reply;
}

Reply sendStatement(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const Printed p = print(req, req.body);
    const QString email = p.client.value("email").toString().trimmed();
    if (email.isEmpty())
        throw HttpError{422, "The client has no e-mail address to send the statement to.", {}};
    const QString business = document_parties::businessName(invoice_document::portfolioRecord(pid));
    const QString currency = p.statement.value("currency").toString();
    const outbox::Delivery delivery = outbox::put(
        pid, email, QStringLiteral("Statement of account from %1").arg(business),
        QStringLiteral(
            "Dear %1,\n\nPlease find your statement of account for %2 to %3. Amount due: %4.\n\n%5\n")
            .arg(p.client.value("first_name").toString(), p.statement.value("from").toString(),
                 p.statement.value("to").toString(),
                 Money::fromJsonOrZero(p.statement.value("closing_balance")).display(currency), business),
        {outbox::Attachment{p.fileName, "application/pdf", p.pdf}});
    return envelope::ok(QJsonObject{{"statement", p.statement}}, delivery.text(email));
}

// The clients whose statement would not be nil: they owe on an issued invoice or hold credit.
Reply clientsWithBalance(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonArray clients = sql::all(
        "SELECT c.id, c.first_name, c.last_name, c.company, c.email FROM clients c WHERE c.portfolio_id = ? "
        "AND "
        "(c.credit_balance_cents <> 0 OR EXISTS (SELECT 1 FROM invoices i WHERE i.client_id = c.id AND "
        "i.status NOT IN ('draft', 'paid') AND i.total_cents > i.paid_cents)) ORDER BY c.first_name, c.id",
        {pid});
    return envelope::ok(QJsonObject{{"clients", clients}});
}

} // namespace

void registerAccountStatementRoutes(Router& router) {
    const QString base = "/portfolios/:pid/clients/:cid/statement";
    router.add("GET", base, Access::portfolio("statementcontroller.show"), statement);
    router.add("GET", base + "/pdf", Access::portfolio("statementcontroller.show"), statementPdf);
    router.add("POST", base + "/send", Access::portfolio("statementcontroller.send"), sendStatement);
    router.add("GET", "/portfolios/:pid/statements/clients", Access::portfolio("statementcontroller.show"),
               clientsWithBalance);
}
