#pragma once
#include "Reply.h"

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

class ServiceClient;
class QObject;

// Quotes: the list, the record, create, update, delete, mark as sent, e-mail,
// conversion into an invoice, the PDF, and the client's answer. Each hands over
// the reply read once (see Reply).
namespace quote_ops {
// page, limit, and status, client_id and search when given in `query`.
void listQuotes(ServiceClient& c, qint64 pid, const QUrlQuery& query, QObject* ctx, ReplyCallback done);
void getNextQuoteNumber(ServiceClient& c, qint64 pid, QObject* ctx, ReplyCallback done);
void getQuote(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done);
void createQuote(ServiceClient& c, qint64 pid, const QJsonObject& quote, QObject* ctx, ReplyCallback done);
void updateQuote(ServiceClient& c, qint64 pid, qint64 qid, const QJsonObject& quote, QObject* ctx,
                 ReplyCallback done);
void deleteQuote(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done);
void sendQuote(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done);
void emailQuote(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done);
void convertQuoteToInvoice(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done);
// The PDF's bytes in `file`: a plain authorised request without the renewal retry;
// a refusal fails with its text, else "Failed to download quote PDF (status {status})".
void downloadQuotePdf(ServiceClient& c, qint64 pid, qint64 qid, QObject* ctx, ReplyCallback done);
// The client's answer, "accept" or "decline", sent without a session. Opening an
// address never answers a quote (mail scanners open links), so this posts.
void respondToQuote(ServiceClient& c, const QString& token, const QString& action, QObject* ctx,
                    ReplyCallback done);

// Addresses built from a token, on the service: base is API_BASE_URL without a
// trailing "/", with "/v1" added when it has no "/v1" segment.
QString getQuoteRespondUrl(const QString& apiBaseUrl, const QString& token, const QString& action = {});
QString getQuotePdfUrl(const QString& apiBaseUrl, const QString& token);
} // namespace quote_ops
