#include "CreditNoteOperations.h"

#include "ServiceClient.h"

namespace {
// A PDF the service prints, read as the file or as the refusal it answered instead.
void fetchPdf(ServiceClient& c, const QString& path, const QString& fallback, QObject* ctx,
              ReplyCallback done) {
    c.authenticatedFetch(path, ServiceClient::json("GET", {}), ctx,
                         [done = std::move(done), fallback](const ServiceResult& result) {
                             Reply r = Reply::read(result, fallback);
                             if (result.ok && result.raw.startsWith("%PDF-")) {
                                 r.ok = true;
                                 r.error.clear();
                                 r.file = result.raw;
                             }
                             done(r);
                         });
}
QString statement(qint64 pid, qint64 clientId) {
    return QStringLiteral("/portfolios/%1/clients/%2/statement").arg(pid).arg(clientId);
}
} // namespace

namespace credit_note_ops {

void createCreditNote(ServiceClient& c, qint64 pid, qint64 iid, const QJsonObject& body, QObject* ctx,
                      ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/invoices/%2/credit-notes").arg(pid).arg(iid),
              ServiceClient::json("POST", body), ctx, Reply::reader(std::move(done)));
}
void downloadCreditNotePdf(ServiceClient& c, qint64 pid, qint64 creditNoteId, QObject* ctx,
                           ReplyCallback done) {
    fetchPdf(c, QStringLiteral("/portfolios/%1/credit-notes/%2/pdf").arg(pid).arg(creditNoteId),
             "Failed to download the credit note PDF", ctx, std::move(done));
}
void sendCreditNote(ServiceClient& c, qint64 pid, qint64 creditNoteId, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/credit-notes/%2/send").arg(pid).arg(creditNoteId),
              ServiceClient::json("POST", {}), ctx, Reply::reader(std::move(done)));
}
void downloadStatementPdf(ServiceClient& c, qint64 pid, qint64 clientId, const QString& from,
                          const QString& to, QObject* ctx, ReplyCallback done) {
    fetchPdf(c, statement(pid, clientId) + QStringLiteral("/pdf?from=%1&to=%2").arg(from, to),
             "Failed to download the statement", ctx, std::move(done));
}
void sendStatement(ServiceClient& c, qint64 pid, qint64 clientId, const QString& from, const QString& to,
                   QObject* ctx, ReplyCallback done) {
    c.request(statement(pid, clientId) + "/send", ServiceClient::json("POST", {{"from", from}, {"to", to}}),
              ctx, Reply::reader(std::move(done)));
}

void getClientsWithBalance(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done) {
    c.request(QStringLiteral("/portfolios/%1/statements/clients").arg(pid), {}, ctx,
              Reply::reader(std::move(done)));
}

} // namespace credit_note_ops
